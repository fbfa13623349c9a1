#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The short name of a record node, made by the template layer's field set, which installs the
// hook when the process-wide field set is made (core cannot reach that layer itself).

// The short name of the record node of handle.
using RecordShortNameHook = std::function<std::u16string(uint32_t handle)>;

// Installs the process's hook (none: every record has the empty name); gives the previous one.
RecordShortNameHook SetRecordShortNameHook(RecordShortNameHook hook);

// The installed hook's text for handle; empty without a hook.
std::u16string RecordShortName(uint32_t handle);
