#include "model/Animation.h"

#include "model/FigureBatch.h"
#include "model/Model.h"

#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

Track keyframes(int group, Channel channel, const std::vector<Key>& keys)
{
    Track track{group, {}};
    for (std::size_t k = 0; k + 1 < keys.size(); ++k)
        track.windows.push_back(
            {keys[k].ms, keys[k + 1].ms, {{channel, keys[k].value, keys[k + 1].value}}});
    return track;
}

Track keyframes(int group, const std::vector<Channel>& channels, const std::vector<MultiKey>& keys)
{
    Track track{group, {}};
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        Window w{keys[k].ms, keys[k + 1].ms, {}};
        for (std::size_t c = 0; c < channels.size(); ++c)
            w.writes.push_back({channels[c], keys[k].values.at(c), keys[k + 1].values.at(c)});
        track.windows.push_back(w);
    }
    return track;
}

void lerpArray(double t, int count, const double* a, const double* b, double* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = (1.0 - t) * a[i] + t * b[i];
}

void blendAverage(int count, int n, const double* current, double* v)
{
    for (int i = 0; i < count; ++i)
        v[i] = (v[i] + n * current[i]) / (n + 1);
}

Ogre::Quaternion rotationOf(double angle, double x, double y, double z)
{
    if (x == 0.0 && y == 0.0 && z == 0.0)
        return Ogre::Quaternion::IDENTITY;
    double half = angle * 0.5;
    double s = std::sin(half);
    double w = std::cos(half);
    double qx = x * s, qy = y * s, qz = z * s;
    double length = std::sqrt(w * w + qx * qx + qy * qy + qz * qz);
    if (!(length > 1e-12))
        return Ogre::Quaternion::IDENTITY;
    return Ogre::Quaternion(float(w / length), float(qx / length), float(qy / length),
                            float(qz / length));
}

Ogre::Quaternion blendRotation(const Ogre::Quaternion& value, const Ogre::Quaternion& current, int n)
{
    // q and -q are the same turn; take the one on the side of the present
    // orientation so the mean does not swing the long way round.
    double sign = value.Dot(current) < 0 ? -1.0 : 1.0;
    double w = (sign * value.w + n * double(current.w)) / (n + 1);
    double x = (sign * value.x + n * double(current.x)) / (n + 1);
    double y = (sign * value.y + n * double(current.y)) / (n + 1);
    double z = (sign * value.z + n * double(current.z)) / (n + 1);
    double length = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(length > 1e-9))
        return value;
    return Ogre::Quaternion(float(w / length), float(x / length), float(y / length),
                            float(z / length));
}

// ---------------------------------------------------------------- the driver
// One driver runs every figure's tables: the members of Model that start,
// advance and end its animations and write their channels to its nodes.

void Model::startAnimation(std::int32_t id, bool loop, std::int32_t startMs)
{
    if (id < 0 || id >= animationCount)
        return;
    // A running destruction blocks every start, its own restart included.
    if (!activeAnimations.empty() && activeAnimations.back() == 0)
        return;
    if (std::find(activeAnimations.begin(), activeAnimations.end(), id) == activeAnimations.end())
        activeAnimations.push_back(id);
    AnimationState& state = animations[id];
    state.loop = loop;
    state.startMs = startMs;
    std::fill(state.trackDone.begin(), state.trackDone.end(), false);
}

void Model::playAnimation(std::int32_t id, bool loop, std::int32_t startMs)
{
    activeAnimations.clear();
    if (id >= 0)
        startAnimation(id, loop, startMs);
}

void Model::update(std::int32_t nowMs)
{
    if (activeAnimations.empty())
        return;
    if (blendCounts.size() != nodes.size())
        blendCounts.assign(nodes.size(), 0);
    else
        std::fill(blendCounts.begin(), blendCounts.end(), 0);
    // Marked from the root down before the writes, every node is known to
    // its parent as needing an update, and the engine keeps no list of
    // moved children (which it would allocate for every write); the whole
    // figure is brought up to date anyway when its root moves.
    for (Ogre::SceneNode* node : nodes)
        if (node)
            node->needUpdate();
    // The length is read again every pass: an animation that ends leaves the
    // list, and the one that moves into its place waits for the next frame.
    for (std::size_t i = 0; i < activeAnimations.size(); ++i)
        animate(activeAnimations[i], nowMs);
    std::fill(blendCounts.begin(), blendCounts.end(), 0);
}

void Model::animate(int animationId, int nowMs)
{
    if (animationTable && animationId >= 0 && animationId < animationCount &&
        animationId < int(animationTable->size()))
        runAnimation(animationId, (*animationTable)[animationId], nowMs);
}

void Model::animationEnded(std::int32_t id, std::int32_t nowMs)
{
    if (id < 0 || id >= animationCount)
        return;
    AnimationState& state = animations[id];
    if (state.loop) {
        state.startMs = nowMs;
        std::fill(state.trackDone.begin(), state.trackDone.end(), false);
        return;
    }
    auto it = std::find(activeAnimations.begin(), activeAnimations.end(), id);
    if (it != activeAnimations.end())
        activeAnimations.erase(it);
    if (id == 0)
        finished = true;
}

void Model::runAnimation(std::int32_t id, const Animation& tracks, std::int32_t nowMs)
{
    if (id < 0 || id >= animationCount)
        return;
    AnimationState& state = animations[id];
    // A time before the start reads as a very large elapsed time.
    std::uint32_t elapsed = std::uint32_t(nowMs) - std::uint32_t(state.startMs);
    bool anyOpen = std::find(state.trackDone.begin(), state.trackDone.end(), false) !=
                   state.trackDone.end();
    if (!anyOpen) {
        animationEnded(id, nowMs);
        return;
    }
    std::size_t count = std::min(tracks.size(), state.trackDone.size());
    for (std::size_t t = 0; t < count; ++t) {
        bool done = state.trackDone[t];
        runTrack(tracks[t], elapsed, done);
        state.trackDone[t] = done;
    }
}

void Model::runTrack(const Track& track, std::uint32_t elapsed, bool& done)
{
    for (const Window& w : track.windows) {
        std::uint32_t start = std::uint32_t(w.startMs);
        std::uint32_t end = std::uint32_t(w.endMs);
        bool inside = w.startMs == 0 ? elapsed < end : (elapsed > start && elapsed < end);
        if (!inside)
            continue;
        double fraction = double(elapsed - start) / double(w.endMs - w.startMs);
        for (const ChannelWrite& write : w.writes) {
            double value[4];
            lerpArray(fraction, 4, write.from.data(), write.to.data(), value);
            writeChannel(track, write.channel, value);
        }
        break;
    }
    if (elapsed > std::uint32_t(track.endMs()))
        done = true;
}

void Model::writeChannel(const Track& track, Channel channel, const double* value)
{
    if (blendCounts.size() != nodes.size())
        blendCounts.resize(nodes.size(), 0);
    Ogre::Quaternion rotation;
    if (channel == ROTATION)
        rotation = rotationOf(value[0], value[1], value[2], value[3]);
    auto range = groups.equal_range(track.group);
    for (auto it = range.first; it != range.second; ++it) {
        std::int32_t index = it->second;
        if (index < 0 || index >= std::int32_t(nodes.size()))
            continue;
        Ogre::SceneNode* node = nodes[index];
        if (batch)
            batch->nodesMoved();
        std::int32_t& n = blendCounts[index];
        if (channel == ROTATION) {
            node->setOrientation(n == 0 ? rotation
                                        : blendRotation(rotation, node->getOrientation(), n));
        } else {
            double v[3] = {value[0], value[1], value[2]};
            if (n > 0) {
                const Ogre::Vector3& c =
                    channel == POSITION ? node->getPosition() : node->getScale();
                double current[3] = {c.x, c.y, c.z};
                blendAverage(3, n, current, v);
            }
            Ogre::Vector3 out{float(v[0]), float(v[1]), float(v[2])};
            if (channel == POSITION)
                node->setPosition(out);
            else
                node->setScale(out);
        }
        ++n;
    }
}
