#pragma once

// The bound of every wait a test makes for something that comes at the
// machine's pace: a hang guard. No load makes a step that ends take this
// long, so running into it means the step never ends; a slow or busy
// machine only takes longer to get there. Tests wait for a condition, never
// for a time, and assert no time.
inline constexpr int HangGuardMs = 180000;
