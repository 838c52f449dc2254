#pragma once

class Prompt;
class QWidget;
class TDM;

// The console's "数据整理": asked first, then run with the stage and the rows
// of the stage shown, then its outcome.
void runDataTidy(TDM& dm, Prompt& prompt, QWidget* parent);
