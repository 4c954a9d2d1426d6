/*
 * Forwards messages to the tank widget through gameInfo, noting in the log those that find no
 * widget.
 */
#include "state/TankScreenLink.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "state/GameInfo.h"

#include <set>

void SendToTankScreen(Message& message)
{
    if (gameInfo.SendToWidget("TankLayer", "TankWidget", message))
        return;
    static std::set<std::string> skipped;
    // The insertion succeeds just once per name, so a frequently repeated message cannot flood the
    // log.
    if (skipped.insert(message.getPublisher()).second)
        Core::LogWrite("Tank: no widget \"TankWidget\" on \"TankLayer\"; \"" + message.getPublisher() +
                  "\" and later messages of that name are skipped");
}

void SendToTankScreen(const std::string& name, const std::string& data)
{
    Message message(name, data);
    SendToTankScreen(message);
}
