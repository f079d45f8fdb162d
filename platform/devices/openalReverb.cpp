/*
 * Drives one EFX reverb. load fetches the effect and slot entry points when the device has
 * ALC_EXT_EFX. set makes one effect and one auxiliary slot on first use, turns the classic
 * environmental parameters into EAX reverb properties (or plain reverb ones where EAX is refused),
 * and binds the effect into the slot. attach routes a source's first auxiliary send to that slot
 * once a set has succeeded, and close deletes both.
 */
#include "platform/devices/openalReverb.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Millibels to a linear gain.
float fromMillibels(float mB) { return std::pow(10.0f, mB / 2000.0f); }

} // namespace

void OpenAlReverb::load(ALCdevice* device)
{
    if (!alcIsExtensionPresent(device, "ALC_EXT_EFX"))
        return;
    genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    effectfv = reinterpret_cast<LPALEFFECTFV>(alGetProcAddress("alEffectfv"));
    genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(
        alGetProcAddress("alGenAuxiliaryEffectSlots"));
    deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(
        alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    slotI = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    // One missing entry point nulls genEffects, so genEffects alone stands for the whole set.
    if (!genEffects || !deleteEffects || !effecti || !effectf || !effectfv || !genSlots
        || !deleteSlots || !slotI)
        genEffects = nullptr;
}

bool OpenAlReverb::set(const ReverbProperties& p)
{
    // Clears any earlier error so the checks below see only this call's errors.
    alGetError();
    if (!effect) {
        genEffects(1, &effect);
        genSlots(1, &effectSlot);
        if (alGetError() != AL_NO_ERROR) {
            // Both ids go back to 0, so the next call tries to create them again; otherwise the
            // pair is made once and reused.
            effect = effectSlot = 0;
            return false;
        }
    }

    // The classic environmental description, converted the way the EFX
    // presets were derived from it: levels in millibels become gains, the
    // environment size sets the density.
    const float density = clampf(p.envSize * p.envSize * p.envSize / 16.0f, 0.0f, 1.0f);
    // The density above grows with the cube of envSize: 2.0 gives 8 / 16 = 0.5, and anything from
    // about 2.52 up clamps to 1.
    const float diffusion = clampf(p.envDiffusion, 0.0f, 1.0f);
    // Millibels become a gain: a room of -1000 gives 10^(-1000/2000) ≈ 0.316, 0 gives 1, and
    // anything above 0 clamps to 1.
    const float gain = clampf(fromMillibels(static_cast<float>(p.room)), 0.0f, 1.0f);
    const float gainHF = clampf(fromMillibels(static_cast<float>(p.roomHF)), 0.0f, 1.0f);
    const float gainLF = clampf(fromMillibels(static_cast<float>(p.roomLF)), 0.0f, 1.0f);
    const float decay = clampf(p.decayTime, 0.1f, 20.0f);
    const float decayHF = clampf(p.decayHFRatio, 0.1f, 2.0f);
    const float decayLF = clampf(p.decayLFRatio, 0.1f, 2.0f);
    // Reflections may boost up to 3.16 and late reverb up to 10, unlike the room gains, which are
    // capped at 1.
    const float reflections = clampf(fromMillibels(static_cast<float>(p.reflections)), 0.0f, 3.16f);
    const float reflectionsDelay = clampf(p.reflectionsDelay, 0.0f, 0.3f);
    const float late = clampf(fromMillibels(static_cast<float>(p.reverb)), 0.0f, 10.0f);
    const float lateDelay = clampf(p.reverbDelay, 0.0f, 0.1f);
    const float airHF = clampf(fromMillibels(p.airAbsorptionHF), 0.892f, 1.0f);
    const float rolloff = clampf(p.roomRolloffFactor, 0.0f, 10.0f);
    const ALint decayHFLimit = (p.flags & 0x20u) ? AL_TRUE : AL_FALSE;

    // An error here means the implementation refuses EAX reverb. The standard reverb then takes
    // the shared subset, dropping the LF gain and ratio, the pans, echo, modulation and the
    // reference frequencies.
    effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    if (alGetError() == AL_NO_ERROR) {
        effectf(effect, AL_EAXREVERB_DENSITY, density);
        effectf(effect, AL_EAXREVERB_DIFFUSION, diffusion);
        effectf(effect, AL_EAXREVERB_GAIN, gain);
        effectf(effect, AL_EAXREVERB_GAINHF, gainHF);
        effectf(effect, AL_EAXREVERB_GAINLF, gainLF);
        effectf(effect, AL_EAXREVERB_DECAY_TIME, decay);
        effectf(effect, AL_EAXREVERB_DECAY_HFRATIO, decayHF);
        effectf(effect, AL_EAXREVERB_DECAY_LFRATIO, decayLF);
        effectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, reflections);
        effectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, reflectionsDelay);
        effectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p.reflectionsPan);
        effectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, late);
        effectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, lateDelay);
        effectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p.reverbPan);
        effectf(effect, AL_EAXREVERB_ECHO_TIME, clampf(p.echoTime, 0.075f, 0.25f));
        effectf(effect, AL_EAXREVERB_ECHO_DEPTH, clampf(p.echoDepth, 0.0f, 1.0f));
        effectf(effect, AL_EAXREVERB_MODULATION_TIME, clampf(p.modulationTime, 0.04f, 4.0f));
        effectf(effect, AL_EAXREVERB_MODULATION_DEPTH, clampf(p.modulationDepth, 0.0f, 1.0f));
        effectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, airHF);
        effectf(effect, AL_EAXREVERB_HFREFERENCE, clampf(p.hfReference, 1000.0f, 20000.0f));
        effectf(effect, AL_EAXREVERB_LFREFERENCE, clampf(p.lfReference, 20.0f, 1000.0f));
        effectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, rolloff);
        effecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, decayHFLimit);
    } else {
        effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        effectf(effect, AL_REVERB_DENSITY, density);
        effectf(effect, AL_REVERB_DIFFUSION, diffusion);
        effectf(effect, AL_REVERB_GAIN, gain);
        effectf(effect, AL_REVERB_GAINHF, gainHF);
        effectf(effect, AL_REVERB_DECAY_TIME, decay);
        effectf(effect, AL_REVERB_DECAY_HFRATIO, decayHF);
        effectf(effect, AL_REVERB_REFLECTIONS_GAIN, clampf(reflections, 0.0f, 3.16f));
        effectf(effect, AL_REVERB_REFLECTIONS_DELAY, reflectionsDelay);
        effectf(effect, AL_REVERB_LATE_REVERB_GAIN, late);
        effectf(effect, AL_REVERB_LATE_REVERB_DELAY, lateDelay);
        effectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, airHF);
        effectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, rolloff);
        effecti(effect, AL_REVERB_DECAY_HFLIMIT, decayHFLimit);
    }
    // EFX copies an effect's properties into a slot when it is bound, so the effect is bound again
    // after each change.
    slotI(effectSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
    // A failure here returns false and leaves reverbOn as it was.
    if (alGetError() != AL_NO_ERROR)
        return false;
    reverbOn = true;
    return true;
}

void OpenAlReverb::attach(ALuint source) const
{
    // Uses send 0 with no filter; sources attached before the first successful set get no reverb.
    if (reverbOn)
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(effectSlot), 0,
                   AL_FILTER_NULL);
}

void OpenAlReverb::close()
{
    if (effectSlot)
        deleteSlots(1, &effectSlot);
    if (effect)
        deleteEffects(1, &effect);
    // Zeroed ids let close run twice, and reverbOn false stops attach from routing new sources.
    effectSlot = effect = 0;
    reverbOn = false;
}

} // namespace audio
