#pragma once

// The status of the map listener's last reply, as the senders read it from
// LinkingModel::ReplyStatus.
namespace MapReplyStatus {
constexpr long Waiting = 0;
constexpr long Success = 1;
constexpr long Failed = 2;
constexpr long NotEditable = 4;
constexpr long Editable = 5;
} // namespace MapReplyStatus
