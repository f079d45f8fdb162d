#pragma once
// The output device of the OpenAL back end and its context. Without a sound
// card (or asked for silence) the mix goes to a loopback device, whose
// render thread keeps pace with the wall clock, so positions advance exactly
// as they would with a card.
#include "platform/devices/openalSystem.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <thread>

namespace audio {

// OpenAL Soft runs its own clean-up at exit and aborts when a device is
// still open then, possibly while our threads still use it. An owner of a
// device that was never deleted (a singleton, a test that exits early) is
// closed by our exit handler, which runs first because it is registered
// after the library's.
class ClosedAtExit {
public:
    virtual void close() = 0;

protected:
    ~ClosedAtExit() = default;
};
void registerOpen(ClosedAtExit* owner);
void unregisterOpen(ClosedAtExit* owner);

class OpenAlDevice {
public:
    OpenAlDevice() = default;
    ~OpenAlDevice() { close(); }
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // Opens the output and makes its context current on this thread.
    bool open(Output output);
    // Renders a loopback device's mix from here on; a card needs nothing.
    void startRendering();
    // Stops rendering and closes the device; closing again does nothing.
    void close();

    bool isOpen() const { return device != nullptr; }
    ALCdevice* handle() const { return device; }

    // With thread-local contexts two systems in one process do not steal
    // each other's current context.
    void bindContext();
    void unbindContext();
    // The device can tell it was unplugged or lost, and it was.
    bool lost();

private:
    bool openOutput(Output output);
    void renderLoop();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    // The device can tell it was unplugged or lost (ALC_EXT_disconnect).
    bool tellsLoss = false;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    std::atomic<bool> renderQuit{false};
    std::thread renderer;
};

} // namespace audio
