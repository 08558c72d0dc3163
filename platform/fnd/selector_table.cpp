/*
 * Resolves selector names through a chain of tables, each holding its own methods and a pointer to
 * its parent's table.
 */
#include "fnd/selector_table.h"

#include <algorithm>

namespace fnd {

// The nearest table wins, so a subclass entry shadows the parent's under the same name.
const SelectorTable::Method* SelectorTable::find(const std::string& name) const {
    for (const SelectorTable* table = this; table; table = table->parent_) {
        auto it = table->methods_.find(name);
        if (it != table->methods_.end()) return &it->second;
    }
    return nullptr;
}

std::vector<std::string> SelectorTable::names() const {
    std::vector<std::string> out;
    // The linear duplicate check keeps a shadowed name listed once.
    for (const SelectorTable* table = this; table; table = table->parent_)
        for (const auto& [name, method] : table->methods_)
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fnd
