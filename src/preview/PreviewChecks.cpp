/*
 * Builds the warnings shown before a report is transmitted. These cover an archive copy that
 * already exists, mapped names the report lacks, values too large for a record, one target fed by
 * several rows, negative values, and group totals that disagree with their rows. Each check takes
 * the component list (names, collation keys, volume and weight values) and, where needed, the two
 * mapping lists or the values already mapped. Each returns PreviewWarning entries that carry a
 * kind, a text and the names of the rows concerned. The checks share only the helpers in the
 * anonymous namespace and do not depend on one another's results.
 */
#include "preview/PreviewChecks.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/NameCollator.h"
#include "mapping/MappingList.h"
#include "report/ComponentList.h"
#include "report/ValueTableRows.h"
#include "transfer/ArchiveCopy.h"
#include "transfer/TransferFile.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace {

const char* listName(bool secondList) {
    return secondList ? "Fields2.txt" : "Fields.txt";
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A padded target name as the operator typed it.
std::string withoutPadding(std::string target) {
    // Only trailing spaces are removed, so "BZ  " becomes "BZ" and a leading space stays.
    while (!target.empty() && target.back() == ' ') {
        target.pop_back();
    }
    return target;
}

std::string localTimeText(time_t seconds) {
    struct tm local {};
    char text[32];
    // localtime_r converts without shared static state. A failed conversion or an empty strftime
    // result gives a phrase that still reads well inside "was written ... and".
    if (localtime_r(&seconds, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return "at an unknown time";
    }
    return text;
}

// "A, B, C" or "A, B, C and 4 more": a bucket sums many rows, and one warning line should stay readable.
std::string nameList(const std::vector<std::string>& names) {
    // At most six names are shown: eight names give the first six followed by " and 2 more".
    constexpr size_t shown = 6;
    std::string text;
    for (size_t i = 0; i < names.size() && i < shown; ++i) {
        text += (i == 0 ? "" : ", ") + names[i];
    }
    if (names.size() > shown) {
        text += " and " + std::to_string(names.size() - shown) + " more";
    }
    return text;
}

// The carbon-number group of a row as the reader forms it: "C" and a digit, up to the first blank.
std::optional<std::string> groupOf(const std::string& name) {
    // The name needs "C", then a digit, then a blank somewhere. "C4 iso" gives "C4" and "C12+ x"
    // gives "C12+", while a bare "C4" or "CO2 gas" gives none.
    if (name.size() < 2 || name[0] != 'C' || name[1] < '0' || name[1] > '9') {
        return std::nullopt;
    }
    auto blank = name.find(' ');
    if (blank == std::string::npos) {
        return std::nullopt;
    }
    return name.substr(0, blank);
}

bool inBucket(const std::string& bucket, const std::string& group) {
    // Groups are compared here by exact spelling, not by collation key. Any bucket other than
    // "C<=5" uses the C6-and-up set.
    static const std::set<std::string> upToC5 = {"C1", "C2", "C3", "C4", "C5"};
    static const std::set<std::string> fromC6 = {"C6", "C7", "C8", "C9", "C10", "C11", "C12", "C12+"};
    return bucket == "C<=5" ? upToC5.count(group) != 0 : fromC6.count(group) != 0;
}

// "C4_TOTAL", "C<=5_TOTAL": the totals that the program sums itself; the group or bucket name.
std::optional<std::string> summedGroupOf(const std::string& name) {
    static const std::string suffix = "_TOTAL";
    // The name must be longer than the suffix, so "_TOTAL" alone is rejected.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    std::string key = name.substr(0, name.size() - suffix.size());
    // Accepted keys are the two bucket names or a C-digit group without a blank: "C10_TOTAL" gives
    // "C10", and "XYZ_TOTAL" gives none.
    if (key == "C<=5" || key == "C>=6" ||
        (key.size() >= 2 && key[0] == 'C' && key[1] >= '0' && key[1] <= '9' && key.find(' ') == std::string::npos)) {
        return key;
    }
    return std::nullopt;
}

struct Sum {
    double weight = 0.0;
    double volume = 0.0;
    size_t terms = 0;
    bool weightAbsent = false;
    bool volumeAbsent = false;
};

Sum sumOf(const ComponentList& components, const std::vector<size_t>& rows) {
    Sum sum;
    for (size_t row : rows) {
        const VolumeAndWeight& v = components.value(row);
        // The flags record whether any summed row had no value. The NoValue number is still added,
        // so differences leaves out a flagged quantity rather than comparing against a sum
        // containing it.
        sum.weightAbsent = sum.weightAbsent || isNoValue(v.weight);
        sum.volumeAbsent = sum.volumeAbsent || isNoValue(v.volume);
        sum.weight += v.weight;
        sum.volume += v.volume;
        ++sum.terms;
    }
    return sum;
}

// Report values carry four decimals: each summed value and the total itself may be off by half a unit of
// the last one, so only a larger difference means that the total and its rows disagree.
bool disagrees(double total, double sum, size_t terms) {
    if (isNoValue(total)) {
        return false;
    }
    // With three terms, the tolerance is 0.00005 × 4 = 0.0002 plus a tiny share of the total. A
    // total of 2.5121 against a sum of 2.5120 agrees; 2.5125 does not.
    const double tolerance = 0.00005 * static_cast<double>(terms + 1) + 1e-9 * std::fabs(total);
    // Negating a <= comparison makes a NaN difference count as a disagreement.
    return !(std::fabs(total - sum) <= tolerance);
}

// "weight 3.7170 against 2.5120, volume 4.3020 against 2.8890", only for the values that disagree;
// empty when both agree.
std::string differences(const VolumeAndWeight& total, const Sum& sum) {
    std::string text;
    if (!sum.weightAbsent && disagrees(total.weight, sum.weight, sum.terms)) {
        text += "weight " + formatTableValue(total.weight) + " against " + formatTableValue(sum.weight);
    }
    if (!sum.volumeAbsent && disagrees(total.volume, sum.volume, sum.terms)) {
        text += std::string(text.empty() ? "" : ", ") + "volume " + formatTableValue(total.volume) + " against " +
                formatTableValue(sum.volume);
    }
    return text;
}

std::vector<std::string> namesOf(const ComponentList& components, const std::vector<size_t>& rows) {
    std::vector<std::string> names;
    for (size_t row : rows) {
        names.push_back(components.name(row));
    }
    return names;
}

} // namespace

std::optional<PreviewWarning> checkArchiveCopy(const std::string& copyToDir, const std::string& sampleNumber,
                                               const std::string& reportPath) {
    // An empty folder means there is nothing to compare.
    if (copyToDir.empty()) {
        return std::nullopt;
    }
    const auto archive = archiveFileName(copyToDir, sampleNumber);
    struct stat st {};
    // No warning is given when there is no archive name, no such file, or something other than a
    // regular file.
    if (!archive || stat(archive->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    DisplayText comparison;
    try {
        // Both files are read whole and compared byte for byte. A read failure becomes part of the
        // warning text instead of suppressing the warning.
        comparison = readWholeFile(*archive) == readWholeFile(reportPath) ? "is byte-identical to this report"
                                                                          : "differs from this report";
    } catch (const Error& e) {
        // Error is caught first for its display text; any other exception contributes its what()
        // text.
        comparison = DisplayText("could not be compared with this report: ").appendText(e.displayText());
    } catch (const std::exception& e) {
        comparison = std::string("could not be compared with this report: ") + e.what();
    }
    PreviewWarning warning;
    warning.kind = PreviewWarningKind::alreadyTransmitted;
    warning.text = DisplayText("Already transmitted? ");
    // The archive's modification time in whole seconds gives the "written" time.
    warning.text.appendFileName(*archive)
        .append(" was written " + localTimeText(st.st_mtim.tv_sec) + " and ")
        .appendText(comparison)
        .append("; Transmit would replace it.");
    return warning;
}

std::vector<PreviewWarning> checkMappedButAbsent(const ComponentList& components, const MappingList& fieldMap,
                                                 const MappingList& fieldMap2) {
    // One warning per missing name, in the order of the lists' lines, naming its target in each list.
    std::vector<std::pair<std::string, std::string>> missing; // name, targets
    // byKey merges names from both lists by collation key. It maps each key to its slot in
    // missing, so one warning collects the targets from both lists, and warnings follow the order
    // in which names first appear.
    std::map<std::string, size_t> byKey;
    for (const MappingList* list : {&fieldMap, &fieldMap2}) {
        for (size_t i = 0; i < list->count(); ++i) {
            const std::string& entry = list->entries()[i];
            const auto tab = entry.find('\t');
            if (tab == std::string::npos) {
                continue;
            }
            const std::string name = entry.substr(0, tab);
            // A line like "A\t" has an empty target and maps nothing, and a name the report
            // contains is not missing; the check below skips both.
            const std::string target = entry.substr(tab + 1);
            // A later line of the same name is never looked up, so it maps nothing.
            if (target.empty() || list->find(name) != static_cast<long>(i) || components.indexOf(name) >= 0) {
                continue;
            }
            const std::string targetText = quoted(target) + " in " + listName(list == &fieldMap2);
            const auto [it, added] = byKey.try_emplace(NameCollator::instance().sortKey(name), missing.size());
            if (added) {
                missing.emplace_back(name, targetText);
            } else {
                missing[it->second].second += ", " + targetText;
            }
        }
    }
    std::vector<PreviewWarning> warnings;
    for (const auto& [name, targets] : missing) {
        warnings.push_back({PreviewWarningKind::mappedButAbsent,
                            "Mapped but not in this report: " + quoted(name) + " (target " + targets +
                                "); the lab system gets no value for it.",
                            {name}});
    }
    return warnings;
}

std::vector<PreviewWarning> checkMappedValues(const ComponentList& components, const std::vector<MappedValue>& values) {
    std::vector<PreviewWarning> warnings;
    std::set<std::pair<size_t, bool>> tooLarge;   // component, volume: one warning even when mapped twice
    std::set<std::pair<size_t, bool>> longTarget; // component, second list
    std::vector<std::pair<std::string, std::vector<const MappedValue*>>> targets; // in record order
    std::map<std::string, size_t> targetIndex;
    for (const MappedValue& mapped : values) {
        const std::string& name = components.name(mapped.component);
        // Kind 'L' marks a volume; any other kind is treated as a weight.
        const bool volume = mapped.kind == 'L';
        const RecordMagnitude magnitude = recordMagnitude(mapped.value);
        // emplace succeeds only on the first sighting of a component and quantity, so one row
        // mapped in both lists warns once per quantity.
        if (!magnitude.fits && tooLarge.emplace(mapped.component, volume).second) {
            const std::string line = (volume ? "Illegal volume " : "Illegal weight ") + magnitude.digits;
            warnings.push_back({PreviewWarningKind::valueTooLarge,
                                "Too large for a record: the " + std::string(volume ? "volume" : "weight") + " " +
                                    formatTableValue(mapped.value) + " of " + quoted(name) + " (" + line + ").",
                                {name}});
        }
        // A record is 26 characters plus the target, so targets of up to 4 characters keep it at
        // 30; "BENZ1" would give 31.
        if (mapped.target.size() > 4 && longTarget.emplace(mapped.component, mapped.secondList).second) {
            warnings.push_back({PreviewWarningKind::recordLength,
                                "Target " + quoted(mapped.target) + " of " + quoted(name) + " in " +
                                    listName(mapped.secondList) + " has more than 4 characters: its records are " +
                                    std::to_string(26 + mapped.target.size()) +
                                    " characters long instead of 30 and the later fields shift.",
                                {name}});
        }
        // The record holds the padded name, so "BZ" and "BZ " are one target to the lab system.
        const auto [it, added] = targetIndex.try_emplace(mapped.target, targets.size());
        if (added) {
            targets.emplace_back(mapped.target, std::vector<const MappedValue*>{});
        }
        targets[it->second].second.push_back(&mapped);
    }
    for (const auto& [target, uses] : targets) {
        std::vector<std::string> rows;
        std::vector<std::string> described;
        std::set<size_t> seen;
        for (const MappedValue* use : uses) {
            // A component counts once per target even when both lists send it there, so only two
            // or more different components make a shared-target warning.
            if (seen.insert(use->component).second) {
                rows.push_back(components.name(use->component));
                described.push_back(rows.back() + " (" + listName(use->secondList) + ")");
            }
        }
        if (rows.size() > 1) {
            warnings.push_back({PreviewWarningKind::sharedTarget,
                                "One target, " + std::to_string(rows.size()) + " components: target " +
                                    quoted(withoutPadding(target)) + " would get values of " + nameList(described) +
                                    ".",
                                rows});
        }
    }
    return warnings;
}

std::vector<PreviewWarning> checkNegativeValues(const ComponentList& components, const MappingList& fieldMap,
                                                const MappingList& fieldMap2) {
    std::vector<PreviewWarning> warnings;
    // Each row can give up to two warnings, one for weight and one for volume.
    for (size_t i = 0; i < components.count(); ++i) {
        const std::string& name = components.name(i);
        const VolumeAndWeight& v = components.value(i);
        const bool mapped =
            !fieldMap.valueByKey(components.sortKey(i)).empty() || !fieldMap2.valueByKey(components.sortKey(i)).empty();
        // A total the program summed is negative because one of its rows is, which has its own warning;
        // it is worth one of its own only when it is sent.
        if (!mapped && summedGroupOf(name)) {
            continue;
        }
        // NoValue is below 0 too, but it means "not given", not a negative measurement.
        for (const auto& [what, value] : {std::pair{"weight", v.weight}, std::pair{"volume", v.volume}}) {
            if (value < 0 && !isNoValue(value)) {
                warnings.push_back({PreviewWarningKind::negativeValue,
                                    "Negative " + std::string(what) + " " + formatTableValue(value) + " of " +
                                        quoted(name) + (mapped ? "; it would be transmitted." : "."),
                                    {name}});
            }
        }
    }
    return warnings;
}

std::vector<PreviewWarning> checkGroupTotals(const ComponentList& components) {
    std::vector<PreviewWarning> warnings;
    const NameCollator& collator = NameCollator::instance();

    // The rows of each carbon-number group; the reader matches group names ignoring case.
    std::map<std::string, std::vector<size_t>> groupRows;
    // grouped keeps each group as spelled, because inBucket compares spellings exactly.
    std::vector<std::pair<size_t, std::string>> grouped; // row, group as spelled
    for (size_t i = 0; i < components.count(); ++i) {
        if (auto group = groupOf(components.name(i))) {
            groupRows[collator.sortKey(*group)].push_back(i);
            grouped.emplace_back(i, *group);
        }
    }

    // This second pass visits only the "_TOTAL" rows. Each is checked against the rows it sums,
    // and against the report's own total for the same group when there is one.
    for (size_t i = 0; i < components.count(); ++i) {
        const std::string& name = components.name(i);
        const auto summed = summedGroupOf(name);
        if (!summed) {
            continue;
        }
        const std::string& key = *summed;
        std::vector<size_t> rows;
        // Bucket totals gather the rows of every group inBucket places in them; "C>=6" gathers C6
        // through C12+.
        if (key == "C<=5" || key == "C>=6") {
            for (const auto& [row, group] : grouped) {
                if (inBucket(key, group)) {
                    rows.push_back(row);
                }
            }
        } else if (auto it = groupRows.find(collator.sortKey(key)); it != groupRows.end()) {
            rows = it->second;
        }
        const VolumeAndWeight& total = components.value(i);
        if (!rows.empty()) {
            const std::string diff = differences(total, sumOf(components, rows));
            if (!diff.empty()) {
                std::vector<std::string> names = namesOf(components, rows);
                warnings.push_back({PreviewWarningKind::totalMismatch,
                                    "Group total " + quoted(name) + " does not match its rows: " + diff +
                                        " summed from " + nameList(names) + ".",
                                    {}});
                // The warning's row names begin with the total itself, followed by the rows it was
                // summed from.
                warnings.back().rows.push_back(name);
                warnings.back().rows.insert(warnings.back().rows.end(), names.begin(), names.end());
            }
        }
        // A report that lists its own group totals ("C4") can be held against what the program summed.
        const long own = components.indexOf(key);
        if (own >= 0) {
            const std::string& ownName = components.name(static_cast<size_t>(own));
            // The program's total is passed to differences as the sum, with terms set to its row
            // count, so the tolerance grows with the number of rows the program added.
            Sum sum;
            sum.weight = total.weight;
            sum.volume = total.volume;
            sum.terms = rows.size();
            // A total without a value is flagged absent, so that quantity is not compared.
            sum.weightAbsent = isNoValue(total.weight);
            sum.volumeAbsent = isNoValue(total.volume);
            const std::string diff = differences(components.value(static_cast<size_t>(own)), sum);
            if (!diff.empty()) {
                warnings.push_back({PreviewWarningKind::totalMismatch,
                                    "The report's own total " + quoted(ownName) + " does not match " + quoted(name) +
                                        " summed by the program: " + diff + ".",
                                    {ownName, name}});
            }
        }
    }

    // "PARAF." is compared against whichever of "N-PAR." and "I-PAR." exist. With neither present,
    // diff stays empty and no warning follows.
    const long paraffins = components.indexOf("PARAF.");
    if (paraffins >= 0) {
        std::vector<size_t> rows;
        for (const char* part : {"N-PAR.", "I-PAR."}) {
            const long row = components.indexOf(part);
            if (row >= 0) {
                rows.push_back(static_cast<size_t>(row));
            }
        }
        const std::string diff =
            rows.empty() ? std::string()
                         : differences(components.value(static_cast<size_t>(paraffins)), sumOf(components, rows));
        if (!diff.empty()) {
            std::vector<std::string> names = namesOf(components, rows);
            warnings.push_back(
                {PreviewWarningKind::totalMismatch,
                 "\"PARAF.\" does not match the paraffin rows: " + diff + " summed from " + nameList(names) + ".",
                 {components.name(static_cast<size_t>(paraffins))}});
            // The row names begin with the "PARAF." row, followed by the paraffin rows it was
            // compared with.
            warnings.back().rows.insert(warnings.back().rows.end(), names.begin(), names.end());
        }
    }
    return warnings;
}
