/*
 * Hands the parent to QDialog and sets up nothing else.
 */
#include "foundation/ui/red_caption_dialog.h"

CRedCaptionDialog::CRedCaptionDialog(QWidget* parent) : QDialog(parent) {}
