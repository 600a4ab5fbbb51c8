// The places of a query where a fixed name stands in the same role with the same meaning as at
// a place a check raised, so that the corrected query replaces it everywhere alike.
#pragma once

#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "schema/schema.h"
#include "validator/context.h"

namespace tarnwick {

// Every place of a label, type or key in `query`, checked or not, in the order the walk meets
// them, each with the meaning it has there.
std::vector<NamePlace> name_places(const RegularQuery& query, const Schema& schema);

// Adds to `sites` (the fix sites of the checks, in the order raised) every place of `query` that
// names what one of them names: the first site raised for a role, meaning and name decides what
// all its places are given. The added sites come after the checks' own, which keep their place.
// Whether a name the sites replace is written in `query` anywhere but at the sites themselves
// (in a string, a comment or a longer name counts too). When it is not, no other place can name
// it, and the walk behind complete_fix_sites would add nothing.
bool written_elsewhere(std::string_view query, const std::vector<FixSite>& sites);

void complete_fix_sites(const RegularQuery& query, const Schema& schema,
                        std::vector<FixSite>& sites);

}  // namespace tarnwick
