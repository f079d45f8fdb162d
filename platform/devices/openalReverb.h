#pragma once
// The global reverb of the OpenAL back end, through EFX when the device has
// it: one effect in one auxiliary slot, which every source sends to.
#include "platform/devices/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

namespace audio {

class OpenAlReverb {
public:
    // Finds the EFX functions of the device, whose context is current.
    void load(ALCdevice* device);
    bool available() const { return genEffects != nullptr; }

    // Sets the reverb from its classic description, making the effect on
    // first use; false when the device refused it.
    bool set(const ReverbProperties& properties);
    // Sends the source to the reverb, once it is set.
    void attach(ALuint source) const;
    // Deletes the effect; the reverb is off until it is set again.
    void close();

private:
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALEFFECTFV effectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI slotI = nullptr;
    ALuint effect = 0;
    ALuint effectSlot = 0;
    bool reverbOn = false;
};

} // namespace audio
