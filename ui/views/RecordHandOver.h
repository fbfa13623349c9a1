#pragma once

class CPersonRecord;
class CRecordBase;

// Opens `record` of `base` in a new record window through the main frame's pending record
// (the pending line emptied first). The window takes a record's name from the history's pool
// first, so it is handed `copy`: the record named by its chart with its own name from `base`
// and no pool index. `copy` must live until the window took it. Nothing without a main frame.
void OpenInNewRecordWindow(const CPersonRecord& record, const CRecordBase& base,
                           CPersonRecord& copy);
