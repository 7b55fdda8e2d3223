/*
 * Defines the destructor of the main window's abstract base out of line.
 */
#include "foundation/ui/main_frame_base.h"

namespace qxui {

CQxFrameBase::~CQxFrameBase() = default;

} // namespace qxui
