/*
 * Applies target edits to a MappingList, whose entries are "name\ttarget", and describes each real
 * change as MappingChangeFacts for the journal, marked "dialog" or "overview" by where it came
 * from. An edit that changes nothing gives no facts.
 */
#include "mapping/MappingChanges.h"

#include "mapping/MappingList.h"

namespace {

// "pump\tA1" has target "A1"; an entry without a tab has none, and nameOf then returns the whole
// entry.
std::optional<std::string> targetOf(const std::string& entry) {
    const size_t tab = entry.find('\t');
    return tab == std::string::npos ? std::nullopt : std::optional<std::string>(entry.substr(tab + 1));
}

std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('\t'));
}

MappingChangeFacts facts(const char* fileName, const char* via, size_t index, const std::string& component,
                         std::optional<std::string> oldTarget, std::optional<std::string> newTarget) {
    MappingChangeFacts f;
    f.list = fileName;
    f.via = via;
    f.fileLine = static_cast<long>(index) + 1;
    f.component = component;
    f.oldTarget = std::move(oldTarget);
    f.newTarget = std::move(newTarget);
    return f;
}

} // namespace

std::optional<MappingChangeFacts> applyDialogTarget(MappingList& list, const char* fileName, const std::string& name,
                                                    const std::string& target, long index) {
    // A negative or out-of-range index means the dialog had no entry before.
    const bool hadEntry = index >= 0 && static_cast<size_t>(index) < list.count();
    const std::string before = hadEntry ? list.entries()[static_cast<size_t>(index)] : std::string();
    if (!target.empty()) {
        list.set(name, target);
        const long now = list.find(name);
        if (now < 0) {
            return std::nullopt;
        }
        // A name only respelled keeps its target: the mapping did not change.
        if (hadEntry && now == index && targetOf(before) == target) {
            return std::nullopt;
        }
        // When the entry that was set now sits at a position other than the one edited, no old
        // target is reported.
        return facts(fileName, "dialog", static_cast<size_t>(now), name,
                     hadEntry && now == index ? targetOf(before) : std::nullopt, target);
    }
    if (!hadEntry) {
        return std::nullopt;
    }
    // An empty target deletes the edited entry, which is reported under its old name.
    list.deleteAt(static_cast<size_t>(index));
    return facts(fileName, "dialog", static_cast<size_t>(index), nameOf(before), targetOf(before), std::nullopt);
}

std::optional<MappingChangeFacts> changeMappingLine(MappingList& list, const char* fileName, size_t index,
                                                    const std::string& target) {
    if (index >= list.count()) {
        return std::nullopt;
    }
    const std::string before = list.entries()[index];
    const std::optional<std::string> oldTarget = targetOf(before);
    if (target.empty()) {
        list.deleteAt(index);
        return facts(fileName, "overview", index, nameOf(before), oldTarget, std::nullopt);
    }
    // An entry without a target is left unchanged, as is one whose target already matches.
    if (!oldTarget || *oldTarget == target) {
        return std::nullopt;
    }
    list.setValueAt(index, target);
    return facts(fileName, "overview", index, nameOf(before), oldTarget, target);
}
