/*
 * Starts the frame through the AppFacade singleton when the component starts.
 */
#include "frame/Main.h"

#include "frame/AppFacade.h"

void Main::Start() { AppFacade::Instance().StartUp(); }
