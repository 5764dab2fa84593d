#pragma once

#include <functional>

class QWidget;
class Session;

// Close writes what is queued. When the session store cannot be written, the
// user is told how many readings would be lost and decides: try again,
// export them first (`exportFirst`), close anyway, or not close. True when
// the window may close.
bool sessionSavedForClose(Session *session, QWidget *window, const std::function<void()> &exportFirst);
