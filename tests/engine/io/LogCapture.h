#pragma once

#include "support/LogCapture.h"

namespace testing_io {

using LogCapture = testsupport::LogCapture;

}  // namespace testing_io
