#include "report/ComponentList.h"

#include "base/NameCollator.h"
#include "base/TwoThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

template <typename Entries> auto lowerBound(Entries& entries, std::string_view key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const auto& entry, std::string_view k) { return std::string_view(entry.key) < k; });
}

} // namespace

long ComponentList::indexOf(std::string_view name) const {
    std::string key = NameCollator::instance().sortKey(name);
    auto it = lowerBound(m_entries, key);
    if (it == m_entries.end() || it->key != key) {
        return -1;
    }
    return static_cast<long>(it - m_entries.begin());
}

bool ComponentList::add(std::string name, VolumeAndWeight value) {
    std::string key = NameCollator::instance().sortKey(name);
    auto it = lowerBound(m_entries, key);
    if (it != m_entries.end() && it->key == key) {
        return false;
    }
    m_entries.insert(it, Entry{std::move(key), std::move(name), value});
    return true;
}

namespace {

// Key bytes the sort takes in one round: most keys are shorter, so most lists are sorted in the first
// round, which reads the keys in the order they were added.
constexpr size_t ChunkWords = 3;
constexpr size_t ChunkBytes = ChunkWords * 8;

// One entry in the sort: up to ChunkBytes key bytes from some depth on, as big-endian numbers so that
// integers compare like the bytes; how many of those bytes the key has (ChunkBytes when it may go on);
// where it was added.
struct Handle {
    uint64_t chunk[ChunkWords];
    uint32_t length;
    uint32_t position;

    bool sameChunk(const Handle& other) const {
        return std::equal(std::begin(chunk), std::end(chunk), std::begin(other.chunk)) && length == other.length;
    }
    bool operator<(const Handle& other) const {
        for (size_t i = 0; i < ChunkWords; ++i) {
            if (chunk[i] != other.chunk[i]) {
                return chunk[i] < other.chunk[i];
            }
        }
        return length != other.length ? length < other.length : position < other.position;
    }
};

// Marks an entry that an earlier one with an equal key keeps out.
constexpr uint32_t Duplicate = UINT32_MAX;

// The keys of a builder, one after the other.
class Keys {
public:
    Keys(const std::string& bytes, const std::vector<uint32_t>& ends) : m_bytes(bytes), m_ends(ends) {}

    std::string_view at(uint32_t position) const {
        uint32_t begin = position == 0 ? 0 : m_ends[position - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[position] - begin);
    }

    void prefetch(uint32_t position, size_t depth) const {
        uint32_t begin = position == 0 ? 0 : m_ends[position - 1];
        __builtin_prefetch(m_bytes.data() + std::min<size_t>(begin + depth, m_bytes.size()));
    }

private:
    const std::string& m_bytes;
    const std::vector<uint32_t>& m_ends;
};

void loadChunk(Handle& handle, std::string_view key, size_t depth) {
    unsigned char bytes[ChunkBytes] = {};
    size_t length = depth < key.size() ? std::min(key.size() - depth, ChunkBytes) : 0;
    if (length > 0) {
        std::memcpy(bytes, key.data() + depth, length);
    }
    for (size_t word = 0; word < ChunkWords; ++word) {
        uint64_t value = 0;
        for (size_t i = 0; i < 8; ++i) {
            value = value << 8 | bytes[word * 8 + i];
        }
        handle.chunk[word] = value;
    }
    handle.length = static_cast<uint32_t>(length);
}

// The bytes a handle sorts by: its chunk's, then (at ChunkBytes) its length.
unsigned sortByte(const Handle& handle, size_t index) {
    return index < ChunkBytes ? static_cast<unsigned>(handle.chunk[index / 8] >> (56 - 8 * (index % 8))) & 0xFFu
                              : handle.length;
}

constexpr size_t NoDifference = ChunkBytes + 1;

// Which bits of the handles' chunks and lengths are not all alike.
struct Differences {
    uint64_t chunk[ChunkWords] = {};
    uint32_t length = 0;

    Differences& operator|=(const Differences& other) {
        for (size_t word = 0; word < ChunkWords; ++word) {
            chunk[word] |= other.chunk[word];
        }
        length |= other.length;
        return *this;
    }
};

Differences differencesFrom(const Handle& reference, const Handle* begin, const Handle* end) {
    Differences differ;
    for (const Handle* h = begin; h != end; ++h) {
        for (size_t word = 0; word < ChunkWords; ++word) {
            differ.chunk[word] |= h->chunk[word] ^ reference.chunk[word];
        }
        differ.length |= h->length ^ reference.length;
    }
    return differ;
}

// The first sort byte, from the one at from on, in which the handles do not all agree; NoDifference if none.
size_t firstDifference(const Differences& differ, size_t from) {
    for (size_t word = from / 8; word < ChunkWords; ++word) {
        uint64_t bits = differ.chunk[word];
        if (word == from / 8) {
            bits &= ~uint64_t{0} >> (8 * (from % 8));
        }
        if (bits != 0) {
            return word * 8 + static_cast<size_t>(std::countl_zero(bits)) / 8;
        }
    }
    return from <= ChunkBytes && differ.length != 0 ? ChunkBytes : NoDifference;
}

// How many handles have each value of the sort byte at index.
using ByteCounts = std::array<size_t, 256>;

void countBytes(const Handle* begin, const Handle* end, size_t index, ByteCounts& counts) {
    counts.fill(0);
    for (const Handle* h = begin; h != end; ++h) {
        ++counts[sortByte(*h, index)];
    }
}

// Copies the handles to where fill says for their byte at index, in their order.
void spread(const Handle* begin, const Handle* end, size_t index, ByteCounts& fill, Handle* to) {
    for (const Handle* h = begin; h != end; ++h) {
        to[fill[sortByte(*h, index)]++] = *h;
    }
}

// A stretch of handles to sort whose sort bytes before from are alike. Handles alike in all their sort bytes
// are in the order of their positions, and every step keeps that order, so the sort needs no look at them.
struct SortTask {
    Handle* source;
    Handle* other; // as much room, to spread the handles into
    size_t count;
    size_t from;
    bool toOther; // the sorted handles end up in other instead of source
};

// Stretches this short are sorted by comparing: they stay in the cache, where comparing takes fewer passes than
// spreading by bytes that each tell only a few names apart (digits, for instance).
constexpr size_t ShortStretch = 1024;

// Handles all alike (then in order already), or few.
void sortShort(const SortTask& task, bool alike) {
    Handle* end = task.source + task.count;
    if (!alike) {
        std::sort(task.source, end);
    }
    if (task.toOther) {
        std::copy(task.source, end, task.other);
    }
}

// Passes the stretches of a task spread by the byte at index (with counts of each value) to next.
template <typename Next> void nextTasks(const SortTask& task, size_t index, const ByteCounts& counts, Next&& next) {
    size_t start = 0;
    for (size_t count : counts) {
        if (count > 0) {
            next(SortTask{task.other + start, task.source + start, count, index + 1, !task.toOther});
            start += count;
        }
    }
}

// Sorts a short stretch, or spreads a longer one by the first byte in which its handles differ into the other
// room, in the order of that byte and keeping their order otherwise, and passes each byte value's stretch to
// next. Spreading instead of comparing: each pass looks at every handle once, and names of a report tend to
// share long beginnings, which cost nothing here.
template <typename Next> void sortStep(const SortTask& task, Next&& next) {
    const Handle* end = task.source + task.count;
    const size_t index = task.count <= ShortStretch
                             ? NoDifference
                             : firstDifference(differencesFrom(*task.source, task.source, end), task.from);
    if (index == NoDifference) {
        sortShort(task, task.count > ShortStretch);
        return;
    }
    ByteCounts counts;
    countBytes(task.source, end, index, counts);
    ByteCounts fill;
    size_t start = 0;
    for (size_t value = 0; value < fill.size(); ++value) {
        fill[value] = start;
        start += counts[value];
    }
    spread(task.source, end, index, fill, task.other);
    nextTasks(task, index, counts, next);
}

// sortStep with each pass over the handles shared by two threads, each taking one half: the first half's
// handles of a byte value go before the second half's.
template <typename Next> void sortStepOnTwoThreads(const SortTask& task, Next&& next) {
    const Handle* begins[2] = {task.source, task.source + task.count / 2};
    const Handle* ends[2] = {begins[1], task.source + task.count};
    Differences differ[2];
    runOnTwoThreads([&](int half) { differ[half] = differencesFrom(*task.source, begins[half], ends[half]); });
    const size_t index = firstDifference(differ[0] |= differ[1], task.from);
    if (index == NoDifference) {
        sortShort(task, true);
        return;
    }
    ByteCounts counts[2];
    runOnTwoThreads([&](int half) { countBytes(begins[half], ends[half], index, counts[half]); });
    ByteCounts fill[2];
    ByteCounts total;
    size_t start = 0;
    for (size_t value = 0; value < total.size(); ++value) {
        fill[0][value] = start;
        fill[1][value] = start + counts[0][value];
        total[value] = counts[0][value] + counts[1][value];
        start += total[value];
    }
    runOnTwoThreads([&](int half) { spread(begins[half], ends[half], index, fill[half], task.other); });
    nextTasks(task, index, total, next);
}

void sortAll(const SortTask& task) {
    sortStep(task, [](const SortTask& part) { sortAll(part); });
}

// The same order on two threads: the stretch is spread until its parts are small, and they are shared out.
void sortAllOnTwoThreads(const SortTask& task) {
    const size_t small = std::max<size_t>(task.count / 16, ShortStretch);
    std::vector<SortTask> parts;
    auto split = [&](const SortTask& part, auto& self) -> void {
        if (part.count <= small) {
            parts.push_back(part);
        } else {
            sortStepOnTwoThreads(part, [&](const SortTask& smaller) { self(smaller, self); });
        }
    };
    split(task, split);
    // The largest first, so that both threads end at about the same time; the parts do not overlap.
    std::sort(parts.begin(), parts.end(), [](const SortTask& a, const SortTask& b) { return a.count > b.count; });
    std::atomic<size_t> taken{0};
    runOnTwoThreads([&](int) {
        for (size_t i = taken++; i < parts.size(); i = taken++) {
            sortAll(parts[i]);
        }
    });
}

// Sorts handles by their keys, then by position, ChunkBytes key bytes at a time: a run that ties on them
// goes on with the next ones. Comparing whole keys would cost a byte comparison through two pointers
// for every step of the sort; here the sort looks at bytes held in the handles. Runs wait in a list
// rather than on the call stack, since a long name given twice ties for many rounds.
void sortHandles(Handle* handles, Handle* spare, size_t count, const Keys& keys, bool twoThreads) {
    struct Run {
        Handle* begin;
        Handle* end;
        size_t depth;
    };
    // Past the first round the handles are in key order, and their keys are at random places: asking
    // for a key some handles ahead lets the memory fetches overlap.
    constexpr ptrdiff_t Ahead = 8;
    auto load = [&](Handle* begin, Handle* end, size_t depth) {
        for (Handle* h = begin; h != end; ++h) {
            if (end - h > Ahead) {
                keys.prefetch(h[Ahead].position, depth);
            }
            loadChunk(*h, keys.at(h->position), depth);
        }
    };
    std::vector<Run> pending;
    if (count > 1) {
        pending.push_back(Run{handles, handles + count, 0});
    }
    while (!pending.empty()) {
        Run range = pending.back();
        pending.pop_back();
        const size_t length = static_cast<size_t>(range.end - range.begin);
        SortTask task{range.begin, spare + (range.begin - handles), length, 0, false};
        if (twoThreads && length > count / 4) {
            Handle* middle = range.begin + length / 2;
            runOnTwoThreads([&](int half) {
                half == 0 ? load(range.begin, middle, range.depth) : load(middle, range.end, range.depth);
            });
            sortAllOnTwoThreads(task);
        } else {
            load(range.begin, range.end, range.depth);
            sortAll(task);
        }
        for (Handle* run = range.begin; run != range.end;) {
            Handle* runEnd = run + 1;
            while (runEnd != range.end && runEnd->sameChunk(*run)) {
                ++runEnd;
            }
            if (runEnd - run > 1) {
                if (run->length == ChunkBytes) {
                    pending.push_back(Run{run, runEnd, range.depth + ChunkBytes});
                } else {
                    // The keys end here, alike: all but the first added are duplicates.
                    for (Handle* h = run + 1; h != runEnd; ++h) {
                        h->length = Duplicate;
                    }
                }
            }
            run = runEnd;
        }
    }
}

} // namespace

const NameCollator& ComponentList::Builder::collator() const {
    return m_collator != nullptr ? *m_collator : NameCollator::instance();
}

void ComponentList::Builder::reserve(size_t count, size_t nameBytes) {
    collator().prepareForKeys(count);
    m_keyEnds.reserve(count);
    m_nameEnds.reserve(count);
    m_values.reserve(count);
    m_names.reserve(nameBytes);
    // A plain name's key has a byte per letter and a few for its accents and case.
    m_keys.reserve(nameBytes + 4 * count);
}

void ComponentList::Builder::add(std::string_view name, VolumeAndWeight value) {
    size_t keysBefore = m_keys.size();
    collator().appendSortKey(name, m_keys);
    // Positions and offsets are kept in 32 bits; a list beyond that would not fit in memory anyway.
    if (m_values.size() >= UINT32_MAX || m_keys.size() > UINT32_MAX || m_names.size() + name.size() > UINT32_MAX) {
        m_keys.resize(keysBefore);
        throw std::length_error("Too many names for one list");
    }
    m_names.append(name);
    m_keyEnds.push_back(static_cast<uint32_t>(m_keys.size()));
    m_nameEnds.push_back(static_cast<uint32_t>(m_names.size()));
    m_values.push_back(value);
}

void ComponentList::Builder::append(Builder&& other) {
    if (m_values.size() + other.m_values.size() > UINT32_MAX || m_keys.size() + other.m_keys.size() > UINT32_MAX ||
        m_names.size() + other.m_names.size() > UINT32_MAX) {
        throw std::length_error("Too many names for one list");
    }
    // Texts and their ends, one after the other.
    auto appendTexts = [](std::string& texts, std::vector<uint32_t>& ends, const std::string& more,
                          const std::vector<uint32_t>& moreEnds) {
        const auto before = static_cast<uint32_t>(texts.size());
        texts.append(more);
        const size_t endsBefore = ends.size();
        ends.resize(endsBefore + moreEnds.size());
        std::transform(moreEnds.begin(), moreEnds.end(), ends.begin() + static_cast<ptrdiff_t>(endsBefore),
                       [before](uint32_t end) { return before + end; });
    };
    auto appendAll = [&](int part) {
        if (part == 0) {
            appendTexts(m_keys, m_keyEnds, other.m_keys, other.m_keyEnds);
        } else {
            appendTexts(m_names, m_nameEnds, other.m_names, other.m_nameEnds);
            m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
        }
    };
    // Half a large report's names are a lot of bytes to copy: the keys on one thread, the rest on another.
    if (other.m_values.size() >= m_twoThreadsFrom / 2) {
        runOnTwoThreads(appendAll);
    } else {
        appendAll(0);
        appendAll(1);
    }
    other = Builder();
}

ComponentList ComponentList::Builder::build() {
    const bool twoThreads = m_values.size() >= m_twoThreadsFrom;
    // Sorts small handles rather than the entries; ties are broken by the order of adding, so the first
    // of equal names comes first and keeps its place.
    const size_t count = m_values.size();
    std::vector<uint32_t> order;
    {
        // The handles, with as much spare room for the sort, in one block: large enough for malloc to map it apart
        // and give it back when it is freed, instead of keeping its pages in the heap while the list is made, where
        // memory use peaks. Neither is filled in first: the sort's first round loads every handle, its spreading
        // fills the spare room (on both threads, which touch the pages first).
        std::unique_ptr<Handle[]> room(new Handle[2 * count]);
        Handle* const handles = room.get();
        auto number = [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                handles[i].position = static_cast<uint32_t>(i);
            }
        };
        if (twoThreads) {
            runOnTwoThreads([&](int half) { half == 0 ? number(0, count / 2) : number(count / 2, count); });
        } else {
            number(0, count);
        }
        sortHandles(handles, handles + count, count, Keys(m_keys, m_keyEnds), twoThreads);
        // Only the positions of the names that stay are kept: the handles are gone before the list is
        // made, which is when memory use peaks.
        auto stays = [](const Handle& h) { return h.length != Duplicate; };
        if (twoThreads) {
            const Handle* bounds[] = {handles, handles + count / 2, handles + count};
            size_t staying[2] = {};
            runOnTwoThreads(
                [&](int half) { staying[half] = size_t(std::count_if(bounds[half], bounds[half + 1], stays)); });
            order.resize(staying[0] + staying[1]);
            runOnTwoThreads([&](int half) {
                uint32_t* to = order.data() + (half == 0 ? 0 : staying[0]);
                for (const Handle* h = bounds[half]; h != bounds[half + 1]; ++h) {
                    if (stays(*h)) {
                        *to++ = h->position;
                    }
                }
            });
        } else {
            order.reserve(static_cast<size_t>(std::count_if(handles, handles + count, stays)));
            for (size_t i = 0; i < count; ++i) {
                if (stays(handles[i])) {
                    order.push_back(handles[i].position);
                }
            }
        }
    }
    Keys keys(m_keys, m_keyEnds);
    std::string_view names = m_names;
    ComponentList list;
    list.m_entries.resize(order.size());
    // The list takes the keys, names and values in sorted order, from places all over the buffers: they
    // are asked for some entries ahead so that the fetches overlap.
    auto fill = [&](size_t begin, size_t end) {
        constexpr size_t Ahead = 8;
        for (size_t k = begin; k < end; ++k) {
            if (k + Ahead < end) {
                uint32_t ahead = order[k + Ahead];
                keys.prefetch(ahead, 0);
                __builtin_prefetch(m_names.data() + (ahead == 0 ? 0 : m_nameEnds[ahead - 1]));
                __builtin_prefetch(&m_values[ahead]);
            }
            uint32_t i = order[k];
            uint32_t nameBegin = i == 0 ? 0 : m_nameEnds[i - 1];
            Entry& entry = list.m_entries[k];
            entry.key.assign(keys.at(i));
            entry.name.assign(names.substr(nameBegin, m_nameEnds[i] - nameBegin));
            entry.value = m_values[i];
        }
    };
    if (twoThreads) {
        const size_t middle = order.size() / 2;
        runOnTwoThreads([&](int half) { half == 0 ? fill(0, middle) : fill(middle, order.size()); });
    } else {
        fill(0, order.size());
    }
    const size_t twoThreadsFrom = m_twoThreadsFrom;
    const NameCollator* collator = m_collator;
    *this = Builder();
    m_twoThreadsFrom = twoThreadsFrom;
    m_collator = collator;
    return list;
}
