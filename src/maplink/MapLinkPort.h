#pragma once

// What the reply dispatch asks of the conversation with the map (MapLink
// implements it): the dispatch sits below the conversation and reaches it
// only through here.

#include "maplink/MapLinkReply.h"
#include "maplink/ReplyWords.h"

#include <QString>

#include <functional>

class LinkingModel;

class MapLinkPort {
public:
    virtual ~MapLinkPort() = default;

    // The reply of this row sets this reply status (0 none); it answers the
    // waiting question when it can only be that question's.
    virtual void StatusArrived(const MapLinkReply &reply, const ReplyWords::Row &row, long status) = 0;
    // Runs `then` once no question waits.
    virtual void AfterQuestion(std::function<void()> then) = 0;
    virtual void SendToMRL(const QString &message) = 0;
    virtual void DisconnectFromArcmap() = 0;
    virtual QString GetLinkingModelInfoText() = 0;
    virtual LinkingModel &Linking() = 0;
};
