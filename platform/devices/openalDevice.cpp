/*
 * Opens the OpenAL output: the default device when asked for and present, otherwise a loopback
 * device at 44.1 kHz stereo 16-bit whose mix a thread renders and throws away at the wall clock's
 * pace. open chooses the device and makes its context current, per thread where
 * ALC_EXT_thread_local_context exists. close joins the render thread before letting go of the
 * context and the device. A process-wide list of ClosedAtExit owners, filled by registerOpen, is
 * closed by one atexit handler.
 */
#include "platform/devices/openalDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace audio {
namespace {

// The silent output: 44.1 kHz stereo, rendered in 10 ms steps.
constexpr int kSilentRate = 44100;
// 441 frames at 44100 Hz is 10 ms per render step.
constexpr int kRenderFrames = 441;

// Both libraries print every step of their search for a sound card to
// stderr; on a machine without one that is nine lines of errors for what is
// a normal case, which the caller reports in one line of its own. OpenAL's
// are quieted by its log level, which the program sets before any thread
// starts.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

ALCdevice* openDefaultDeviceQuietly()
{
    // The silent handler is in place only for this open; passing nullptr puts ALSA's default
    // handler back.
    snd_lib_error_set_handler(silentAlsa);
    ALCdevice* device = alcOpenDevice(nullptr);
    snd_lib_error_set_handler(nullptr);
    return device;
}

std::mutex& openOwnersMutex()
{
    // Allocated and never freed, so the mutex and the list are never destroyed before the exit
    // handler uses them.
    static auto* m = new std::mutex;
    return *m;
}

std::vector<ClosedAtExit*>& openOwners()
{
    static auto* list = new std::vector<ClosedAtExit*>;
    return *list;
}

void closeOpenOwnersAtExit()
{
    std::vector<ClosedAtExit*> open;
    {
        std::lock_guard<std::mutex> lock(openOwnersMutex());
        // The list is emptied under the lock and closed outside it, so a close() that calls
        // unregisterOpen finds nothing to remove and does not block on this mutex.
        open.swap(openOwners());
    }
    for (ClosedAtExit* owner : open)
        owner->close();
}

} // namespace

void quietOpenAlLog()
{
    // A log level the user set for OpenAL is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void registerOpen(ClosedAtExit* owner)
{
    static bool handlerRegistered = false;
    std::lock_guard<std::mutex> lock(openOwnersMutex());
    openOwners().push_back(owner);
    // Registered with the first owner only; if atexit fails, the flag stays false and the next
    // registerOpen tries again.
    if (!handlerRegistered)
        handlerRegistered = std::atexit(closeOpenOwnersAtExit) == 0;
}

void unregisterOpen(ClosedAtExit* owner)
{
    std::lock_guard<std::mutex> lock(openOwnersMutex());
    auto& list = openOwners();
    list.erase(std::remove(list.begin(), list.end(), owner), list.end());
}

bool OpenAlDevice::open(Output output)
{
    // Opening a device that is already open fails without touching it.
    if (device || !openOutput(output))
        return false;
    if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context"))
        setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
            alcGetProcAddress(device, "alcSetThreadContext"));
    if (setThreadContext)
        setThreadContext(context);
    else
        alcMakeContextCurrent(context);
    tellsLoss = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    return true;
}

bool OpenAlDevice::openOutput(Output output)
{
    if (output == Output::Default) {
        device = openDefaultDeviceQuietly();
        // A missing card is reported and falls through to the loopback. Any Output other than
        // Default goes there directly, as does a card whose context cannot be made.
        if (!device)
            std::fprintf(stderr, "Tessaline: no sound device; playing without sound.\n");
    }
    if (device) {
        context = alcCreateContext(device, nullptr);
        if (context)
            return true;
        alcCloseDevice(device);
        device = nullptr;
    }

    // The loopback entry points are queried with no device; if any of them is missing, nothing
    // opens.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples)
        return false;
    device = openLoopback(nullptr);
    if (!device)
        return false;
    if (!formatSupported(device, kSilentRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
        ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
        ALC_FREQUENCY, kSilentRate,
        0,
    };
    context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    loopback = true;
    return true;
}

void OpenAlDevice::startRendering()
{
    // A card renders itself, so only a loopback starts a thread.
    if (loopback)
        renderer = std::thread([this] { renderLoop(); });
}

void OpenAlDevice::close()
{
    if (!device)
        return;
    // The loop checks the flag once per sleep, so join waits about one 10 ms step.
    renderQuit = true;
    if (renderer.joinable())
        renderer.join();

    // The context must stop being current before it is destroyed.
    if (setThreadContext)
        setThreadContext(nullptr);
    else
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

void OpenAlDevice::bindContext()
{
    if (setThreadContext)
        setThreadContext(context);
}

void OpenAlDevice::unbindContext()
{
    if (setThreadContext)
        setThreadContext(nullptr);
}

bool OpenAlDevice::lost()
{
    if (!tellsLoss)
        return false;
    // Starts as connected, so a query that writes nothing reads as not lost.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
}

void OpenAlDevice::renderLoop()
{
    using clock = std::chrono::steady_clock;
    std::vector<int16_t> discard(static_cast<size_t>(kRenderFrames) * 2);
    const clock::time_point start = clock::now();
    int64_t rendered = 0;
    while (!renderQuit) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start).count();
        // These are the frames the wall clock calls for. For example, 25 ms elapsed gives 25000 ×
        // 44100 / 1000000 = 1102; from 0 the inner loop renders to 441 and then 882, stops because
        // 1323 > 1102, and the sleep runs until 1323 frames, 30 ms after start.
        const int64_t due = static_cast<int64_t>(elapsed) * kSilentRate / 1000000;
        // After a stall longer than a second, give up the excess rather than
        // race through it: the streams could not have kept up anyway.
        if (due - rendered > kSilentRate)
            rendered = due - kSilentRate;
        while (rendered + kRenderFrames <= due) {
            renderSamples(device, discard.data(), kRenderFrames);
            rendered += kRenderFrames;
        }
        std::this_thread::sleep_until(
            start + std::chrono::microseconds((rendered + kRenderFrames) * 1000000 / kSilentRate));
    }
}

} // namespace audio
