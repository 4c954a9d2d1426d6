#pragma once

#include <string>

class Message;

// Delivers a message of the tank or of its items to the widget "TankWidget"
// on the layer "TankLayer". The screensaver's and the match-3 board's tanks
// live without that widget: the message is then skipped, and the first
// skipped message of each name is logged.
void SendToTankScreen(Message& message);
void SendToTankScreen(const std::string& name, const std::string& data = "");
