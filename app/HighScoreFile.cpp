#include "app/HighScoreFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <utility>

#include "platform/keptFile.h"
#include "platform/regularFile.h"
#include "platform/utf8.h"

const char* const HIGH_SCORE_FILE = "scores.kes";
const char* const HIGH_SCORE_PLACEHOLDER = "___";

namespace {

const int ROWS = static_cast<int>(HighScoreTable().size());
// A first line and a name and a score per row.
const int WHOLE_TABLE_READS = 1 + 2 * ROWS;

void stripCarriageReturn(std::string& s)
{
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
}

// Exactly the characters a token read stops at.
bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The table as its file holds it.
struct TableFile {
    std::string firstLine;
    HighScoreTable rows;
};

// Reads the first line and the five pairs; returns how many reads succeeded
// before the first failure (WHOLE_TABLE_READS when all went well). failedAt,
// when given, receives where in the stream the first failed read began (-1
// when none failed).
int parse(std::istream& in, std::string& firstLine, HighScoreTable& table, std::streamoff* failedAt = nullptr)
{
    std::string text;
    int number = 0;
    int good = 0;
    const auto failed = [&](std::streamoff at) {
        if (failedAt && *failedAt < 0)
            *failedAt = at;
    };
    if (failedAt)
        *failedAt = -1;
    std::string line;
    std::streamoff at = in.tellg();
    if (std::getline(in, line)) {
        stripCarriageReturn(line);
        text = line;
        firstLine = line;
        ++good;
    } else {
        failed(at);
    }
    for (HighScoreRow& row : table) {
        std::string token;
        at = in.tellg();
        if (in >> token) {
            text = token;
            ++good;
        } else {
            failed(at);
        }
        row.name = text;
        int value = 0;
        at = in.tellg();
        if (in >> value) {
            number = value;
            ++good;
        } else {
            failed(at);
        }
        row.score = number;
    }
    return good;
}

// What whoever keeps a table is told about one the game refuses to save
// into, once for each table: the file, and why.
void sayRefused(const std::string& path, const std::string& why)
{
    static std::set<std::string> said;
    if (said.insert(path).second)
        std::fprintf(stderr, "Tessaline: the high-score table %s %s; no score is saved into it.\n", path.c_str(),
                     why.c_str());
}

// Why a text that is no whole table is refused: its first bad line, by
// number and as it reads, printable and cut short, since anyone who may
// write the table may have planted it.
std::string badLineOf(const std::string& text, std::streamoff failedAt)
{
    std::size_t at = failedAt < 0 ? text.size() : static_cast<std::size_t>(failedAt);
    while (at < text.size() && isSeparator(text[at]))
        ++at;
    if (at >= text.size()) {
        const long lines = std::count(text.begin(), text.end(), '\n') + (text.empty() || text.back() == '\n' ? 0 : 1);
        return lines == 0 ? "is empty" : "ends after line " + std::to_string(lines) + ", before its fifth score";
    }
    const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    const long number = 1 + std::count(text.begin(), text.begin() + static_cast<long>(lineStart), '\n');
    const std::size_t SHOWN = 40;
    std::string line = text.substr(lineStart, std::min(text.find('\n', lineStart), text.size()) - lineStart);
    stripCarriageReturn(line);
    const bool cut = line.size() > SHOWN;
    line.resize(std::min(line.size(), SHOWN));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return "has a bad line " + std::to_string(number) + ": \"" + line + (cut ? "...\"" : "\"");
}

// Parses the text as a whole table; when it is none and path is given, says
// so (sayRefused) with its first bad line.
bool parseWhole(const std::string& text, TableFile& table, const std::string* path = nullptr)
{
    std::istringstream in(text);
    std::streamoff failedAt = -1;
    if (parse(in, table.firstLine, table.rows, &failedAt) == WHOLE_TABLE_READS)
        return true;
    if (path)
        sayRefused(*path, badLineOf(text, failedAt));
    return false;
}

// Why a table that could not be read, or not be written, is refused; empty
// for a missing one (nothing to tell) and one held by another program for
// too long (it may let go by the next game).
std::string whyNot(int error, const char* what)
{
    switch (error) {
    case ENOENT:
    case EWOULDBLOCK:
        return {};
    case EFBIG:
        return "is larger than " + std::to_string(HIGH_SCORE_FILE_MAX_BYTES) + " bytes";
    case ELOOP:
        return "is a link";
    case EINVAL:
    case EISDIR:
        return "is not a plain file";
    case ESTALE:
        return "was replaced or removed since the game started";
    default:
        return std::string(what) + " (" + std::strerror(error) + ")";
    }
}

// The one reader: the regular file at the path, whole and within the size
// limit, or nothing. The table the game opened before it gave up its set
// group is read through that descriptor; the player's own, by name.
bool readFile(const std::string& path, std::string& text)
{
    if (const plat::KeptFile* kept = plat::keptFile(path)) {
        if (kept->fd < 0) {
            text.clear();
            errno = kept->error;
            return false;
        }
        return plat::readWholeKeptFile(kept->fd, path, HIGH_SCORE_FILE_MAX_BYTES, text);
    }
    return plat::readWholeRegularFile(path, HIGH_SCORE_FILE_MAX_BYTES, text);
}

// The table's text as it is written; false when the reader would refuse it.
bool textOf(const TableFile& table, std::string& text)
{
    std::ostringstream out;
    out << table.firstLine << '\n';
    for (const HighScoreRow& row : table.rows)
        out << row.name << '\n' << row.score << '\n';
    if (out.str().size() > HIGH_SCORE_FILE_MAX_BYTES)
        return false;
    text = out.str();
    return true;
}

// The one writer: reads the table, changes its text and writes it back as
// one step, so two games ending at once in one folder both get their rows
// in (or the one that waited too long is told). The table is replaced,
// never created; the kept one is written in place.
bool updateTable(const std::string& path, const std::function<bool(std::string& text)>& change)
{
    if (const plat::KeptFile* kept = plat::keptFile(path)) {
        if (kept->fd < 0) {
            errno = kept->error;
            return false;
        }
        return plat::updateKeptFile(kept->fd, path, HIGH_SCORE_FILE_MAX_BYTES, change);
    }
    return plat::updateFile(path, HIGH_SCORE_FILE_MAX_BYTES, change);
}

std::string storedName(const std::string& name) { return name.substr(0, HIGH_SCORE_NAME_MAX); }

// Enters the score into the rows: the lowest drops, and the score goes right
// below the last of the others it does not beat, so no row under it holds a
// better score. Returns its row, or -1 when it beats none and nothing
// changed.
int enter(HighScoreTable& rows, int score, const std::string& name)
{
    int lowest = 0;
    for (int i = 1; i < ROWS; ++i)
        if (rows[i].score <= rows[lowest].score)
            lowest = i;
    if (score <= rows[lowest].score)
        return -1;
    for (int i = lowest; i + 1 < ROWS; ++i)
        rows[i] = std::move(rows[i + 1]);
    int rank = 0;
    for (int i = 0; i < ROWS - 1; ++i)
        if (rows[i].score >= score)
            rank = i + 1;
    for (int i = ROWS - 1; i > rank; --i)
        rows[i] = std::move(rows[i - 1]);
    rows[rank] = {name, score};
    return rank;
}

} // namespace

HighScoreTable readHighScores(std::istream& in)
{
    HighScoreTable table;
    std::string firstLine;
    parse(in, firstLine, table);
    return table;
}

HighScoreTable readHighScores(const std::string& path)
{
    std::string text;
    readFile(path, text);
    std::istringstream in(text);
    return readHighScores(in);
}

bool highScoreNameFits(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (isSeparator(c))
            return false;
    return storedName(name) != HIGH_SCORE_PLACEHOLDER;
}

namespace {

// The characters the screen shows as '?': the C0 and C1 controls and DEL,
// and the line and paragraph separators. The engine's text starts a new
// line at LF, CR and NEL, so a name holding one would be drawn over the
// rows below its own.
bool shownAsQuestionMark(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string shownHighScoreName(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = plat::utf8Length(name.data(), name.size(), i);
        if (length == 0) {
            shown += '?';
            ++i;
            continue;
        }
        if (shownAsQuestionMark(plat::utf8CodePoint(name.data() + i, length)))
            shown += '?';
        else
            shown.append(name, i, length);
        i += length;
    }
    return shown;
}

int highScoreRank(int score, const std::string& path)
{
    std::string text;
    TableFile table;
    if (!readFile(path, text)) {
        const int error = errno;
        const std::string why = whyNot(error, "cannot be read");
        if (!why.empty())
            sayRefused(path, why);
        return error == ENOENT ? -1 : HIGH_SCORE_NOT_KEPT;
    }
    if (!parseWhole(text, table, &path))
        return HIGH_SCORE_NOT_KEPT;
    // Ranked under the longest name the entry takes: when that fits, every
    // name the player can type does, and no name is asked for in vain.
    const int rank = enter(table.rows, score, std::string(HIGH_SCORE_NAME_MAX, 'n'));
    if (rank < 0)
        return -1;
    if (textOf(table, text))
        return rank;
    sayRefused(path, "has no room for another row within " + std::to_string(HIGH_SCORE_FILE_MAX_BYTES) + " bytes");
    return HIGH_SCORE_NOT_KEPT;
}

bool mayEnterHighScores(const std::string& path)
{
    const plat::KeptFile* kept = plat::keptFile(path);
    const bool may = kept ? kept->writable : plat::mayReplaceFile(path);
    if (!may) {
        const int error = kept && kept->fd >= 0 ? EACCES : kept ? kept->error : errno;
        const std::string why = whyNot(error, "cannot be written");
        if (!why.empty())
            sayRefused(path, why);
        errno = error;
    }
    return may;
}

namespace {

// The entry under a name as the table keeps it.
bool enterAs(int score, const std::string& stored, const std::string& path)
{
    return updateTable(path, [&](std::string& text) {
        TableFile table;
        return parseWhole(text, table, &path) && enter(table.rows, score, stored) >= 0 && textOf(table, text);
    });
}

} // namespace

bool enterHighScore(int score, const std::string& name, const std::string& path)
{
    return highScoreNameFits(name) && enterAs(score, storedName(name), path);
}

bool enterUnnamedHighScore(int score, const std::string& path)
{
    return enterAs(score, HIGH_SCORE_PLACEHOLDER, path);
}

bool rewriteHighScoreText(const std::string& original, const std::string& playerName, std::string& rewritten)
{
    TableFile table;
    if (!highScoreNameFits(playerName) || original.size() > HIGH_SCORE_FILE_MAX_BYTES ||
        !parseWhole(original, table))
        return false;
    for (HighScoreRow& row : table.rows)
        if (row.name == HIGH_SCORE_PLACEHOLDER) {
            row.name = storedName(playerName);
            return textOf(table, rewritten);
        }
    return false;
}

bool rewriteHighScores(const std::string& playerName, const std::string& path)
{
    return updateTable(path, [&](std::string& text) {
        std::string rewritten;
        if (!rewriteHighScoreText(text, playerName, rewritten))
            return false;
        text = std::move(rewritten);
        return true;
    });
}
