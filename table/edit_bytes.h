// An edit as bytes, for a file that keeps edits across a crash (the recovery
// journal): the edit as its producer made it, label, records and cells,
// with the cells in their own compact encoding, so that it costs about the
// bytes of its undo step. Reading checks everything, as for any input.
#pragma once

#include <string>
#include <string_view>

#include "table/edit.h"

namespace dnt {

// Appends an edit not yet applied (colours kept by an applied one are not
// written).
void appendEditBytes(const Edit& edit, std::string& out);

// The edit in bytes, which must be exactly one edit's; false when they are
// not (out is then unusable).
bool readEditBytes(std::string_view bytes, Edit& out);

// Whether the bytes are of an edit that is part of one step with the one
// before (withPrevious), reading no more than the label: false also when
// they are no edit's.
bool editBytesArePart(std::string_view bytes);

}  // namespace dnt
