#pragma once
// "Let the host process pending messages": the host's message loop is Qt's event loop here.

namespace plat {

void ProcessMessages();

}  // namespace plat
