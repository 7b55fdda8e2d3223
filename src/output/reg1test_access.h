// The REG1TEST (EDI) files of VHF logs. Their writer is not built yet: asking for them
// tells the user so and writes nothing; the REG1TEST writer replaces this unit.
#pragma once
#include <string>

struct tagREG1TEST_OPTIONS;

void REG1TEST_do(const std::string& basePath, const tagREG1TEST_OPTIONS* options);
