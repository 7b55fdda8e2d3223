/*
 * Defines the frame base's destructor in one translation unit, as the default.
 */
#include "foundation/windows/main_frame_base.h"

namespace qxui {

CQxFrameBase::~CQxFrameBase() = default;

} // namespace qxui
