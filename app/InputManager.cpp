/*
 * Keeps the game's one InputManager in Ogre's singleton slot. Both constructors make an event
 * processor, start it and keep its reader, one for a game window and one for a given keyboard; the
 * destructor deletes the processor.
 */
#include "app/InputManager.h"

#include "platform/devices/gameWindow.h"

template <> InputManager* Ogre::Singleton<InputManager>::msSingleton = nullptr;

// Dereferences the slot unchecked: an InputManager must exist first.
InputManager& InputManager::getSingleton() { return *msSingleton; }
InputManager* InputManager::getSingletonPtr() { return msSingleton; }

InputManager::InputManager(plat::GameWindow& window)
{
    eventProcessor = new input::EventProcessor();
    eventProcessor->initialise(window);
    eventProcessor->startProcessingEvents(true);
    reader = eventProcessor->getInputReader();
}

InputManager::InputManager(std::unique_ptr<input::KeyboardDevice> device)
{
    eventProcessor = new input::EventProcessor();
    eventProcessor->initialise(std::move(device));
    eventProcessor->startProcessingEvents(true);
    reader = eventProcessor->getInputReader();
}

InputManager::~InputManager() { delete eventProcessor; }
