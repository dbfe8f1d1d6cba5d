#pragma once

class QWidget;

// Makes client (already at its fixed size) the content of window: a window
// made smaller than the client shows scroll bars, the controls keep their
// places and sizes.
void SetScrollingClient(QWidget* window, QWidget* client);
