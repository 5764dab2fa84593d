#pragma once

class QAction;
class QStatusBar;

// Connect is offered only while the gauge's port is there. While no gauge is
// found (and none is open), Connect's tooltip and the status bar say so and
// what to do, the status bar in a line that fits it and the whole advice in
// its tooltip; the status bar's word goes once a gauge appears.
void showGaugePresence(bool found, QAction *connectAction, QStatusBar *statusBar);
