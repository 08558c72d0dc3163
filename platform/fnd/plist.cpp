/*
 * Converts between nlohmann::json values and property lists through libplist, in binary and XML
 * form, and stores json values as archive files. parse sniffs the format, runs binaryIsSane or
 * xmlIsSane over the raw bytes before libplist builds anything, then turns the node tree into json
 * with toJson; toBinary and toXml go the other way through fromJson. Node owns each libplist tree,
 * so an early return frees it. archive wraps a value in an envelope dictionary and writes it;
 * unarchive checks that envelope, and unarchiveShared keeps up to eight decoded results keyed by
 * path and file identity.
 */
#include "fnd/plist.h"

#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>
#include "fnd/file.h"
#include "fnd/log.h"

namespace fnd::plist {

namespace {

using nlohmann::json;

// libplist parses and frees recursively; deeper trees than this are refused before they reach
// it so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 256;
// Seconds from 1970 to 2001, the epoch of property-list dates.
constexpr double kDateEpoch = 978307200.0;

constexpr std::string_view kBinaryMagic = "bplist00";
// Written into each archive envelope; unarchive compares only the archiver name.
constexpr std::string_view kArchiver = "ZorvanKeyedArchive";
constexpr std::int64_t kArchiveVersion = 1;

// plist_free releases a whole subtree, so a child is released from its Node before it is attached
// to a parent, or it would be freed twice.
struct NodeDeleter {
    void operator()(void* node) const {
        if (node) plist_free(node);
    }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// ---------------------------------------------------------------------------------------------
// Checks done before libplist sees untrusted bytes.

std::uint64_t readBigEndian(const unsigned char* p, unsigned size) {
    // Reads size bytes as a big-endian unsigned number, e.g. {0x01, 0x02} gives 258; callers pass
    // at most 8, so nothing shifts out.
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Walks the object graph of a binary property list without building it: every offset and
// reference in bounds, no cycle, nesting at most kMaxDepth, and the tree libplist would build
// (it copies shared objects) no larger than a few times the file, which defeats a small file
// whose containers reference each other twice per level.
bool binaryIsSane(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint64_t length = bytes.size();
    // The file needs the 8-byte header, at least one object byte and the 32-byte trailer.
    if (length < kBinaryMagic.size() + 1 + 32 || bytes.substr(0, 8) != kBinaryMagic) return false;
    const unsigned char* trailer = data + length - 32;
    // Trailer bytes 6 and 7 give the widths of an offset and of an object reference; then come the
    // object count, the top object and the offset table's position as 8-byte numbers.
    const unsigned offsetSize = trailer[6];
    const unsigned refSize = trailer[7];
    const std::uint64_t count = readBigEndian(trailer + 8, 8);
    const std::uint64_t top = readBigEndian(trailer + 16, 8);
    const std::uint64_t table = readBigEndian(trailer + 24, 8);
    const std::uint64_t objectsEnd = length - 32;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
    // Bounding count by the file length keeps the three per-object vectors below a few bytes per
    // file byte.
    if (count < 1 || count > length || top >= count) return false;
    // The offset table must lie between the header and the trailer; table is checked against
    // objectsEnd first so the subtraction cannot wrap.
    if (table < 9 || table > objectsEnd || count * offsetSize > objectsEnd - table) return false;

    auto offsetOf = [&](std::uint64_t index, std::uint64_t& offset) {
        offset = readBigEndian(data + table + index * offsetSize, offsetSize);
        // An offset into the header or trailer fails the container walk, but only makes textHasNul
        // answer no.
        return offset >= 8 && offset < objectsEnd;
    };
    // Whether a text object holds a NUL: libplist asserts when it hands out such a dictionary
    // key, so a file with one is refused whole. Bounds are left to libplist's own checks.
    auto textHasNul = [&](std::uint64_t index) {
        std::uint64_t offset;
        if (!offsetOf(index, offset)) return false;
        const unsigned type = data[offset] >> 4;
        // High nibble 0x5 is ASCII, 0x6 UTF-16 and 0x7 UTF-8 text; other objects hold no text.
        if (type != 0x5 && type != 0x6 && type != 0x7) return false;
        std::uint64_t units = data[offset] & 0xF;
        std::uint64_t start = offset + 1;
        // Low nibble 0xF means the length follows as an integer object whose marker 0x1N gives a
        // width of 1 << N bytes, e.g. 0x11 then two bytes.
        if (units == 0xF) {
            if (start >= objectsEnd || (data[start] >> 4) != 0x1 || (data[start] & 0xF) > 3)
                return false;
            const unsigned size = 1u << (data[start] & 0xF);
            if (start + 1 + size > objectsEnd) return false;
            units = readBigEndian(data + start + 1, size);
            start += 1 + size;
        }
        const std::uint64_t unitSize = type == 0x6 ? 2 : 1;
        // Testing units first keeps units * unitSize from overflowing.
        if (units > objectsEnd || units * unitSize > objectsEnd - start) return false;
        for (std::uint64_t i = 0; i < units; ++i) {
            const unsigned char* unit = data + start + i * unitSize;
            // A NUL is one zero byte, or a zero pair for UTF-16.
            if (unit[0] == 0 && (unitSize == 1 || unit[1] == 0)) return true;
        }
        return false;
    };
    // The references of a container object (nothing for scalars); false when out of bounds or
    // when a dictionary key holds a NUL.
    auto children = [&](std::uint64_t index, std::vector<std::uint64_t>& refs) {
        refs.clear();
        std::uint64_t offset;
        if (!offsetOf(index, offset)) return false;
        const unsigned marker = data[offset];
        const unsigned type = marker >> 4;
        // Arrays (0xA), sets (0xC) and dictionaries (0xD) hold references; every other object is a
        // leaf.
        if (type != 0xA && type != 0xC && type != 0xD) return true;
        std::uint64_t items = marker & 0xF;
        std::uint64_t start = offset + 1;
        if (items == 0xF) {
            if (start >= objectsEnd || (data[start] >> 4) != 0x1 || (data[start] & 0xF) > 3)
                return false;
            const unsigned size = 1u << (data[start] & 0xF);
            if (start + 1 + size > objectsEnd) return false;
            items = readBigEndian(data + start + 1, size);
            start += 1 + size;
        }
        // A dictionary lists all key references, then all value references, so 3 entries give 6
        // references and indexes 0 to 2 are keys.
        const std::uint64_t refs_count = type == 0xD ? 2 * items : items;
        // items bounded by the file length keeps refs_count * refSize from overflowing.
        if (items > length || refs_count * refSize > objectsEnd - start) return false;
        refs.reserve(refs_count);
        for (std::uint64_t i = 0; i < refs_count; ++i) {
            std::uint64_t ref = readBigEndian(data + start + i * refSize, refSize);
            if (ref >= count) return false;
            if (type == 0xD && i < items && textHasNul(ref)) return false;
            refs.push_back(ref);
        }
        return true;
    };

    // A 1000-byte file may expand to at most 5024 nodes.
    const std::uint64_t maxNodes = 4 * length + 1024;
    enum : unsigned char { Unvisited, Open, Done };
    // Open marks objects on the current path, so meeting an Open child is a cycle; a Done object
    // is shared and its stored depth and node count are reused.
    std::vector<unsigned char> state(count, Unvisited);
    std::vector<int> depth(count, 0);
    // Counts the nodes libplist would build for each object, with a shared child counted once per
    // reference.
    std::vector<std::uint64_t> nodes(count, 0);
    struct Frame {
        std::uint64_t index;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    // The walk keeps its own stack so the check needs no recursion.
    stack.push_back({top, {}});
    if (!children(top, stack.back().refs)) return false;
    state[top] = Open;
    while (!stack.empty()) {
        // Taken afresh each pass, since pushing a child can reallocate the stack.
        Frame& frame = stack.back();
        if (frame.next < frame.refs.size()) {
            std::uint64_t child = frame.refs[frame.next++];
            if (state[child] == Open) return false;
            // A child already measured is skipped here and added below from nodes[child].
            if (state[child] == Done) continue;
            if (stack.size() >= static_cast<std::size_t>(kMaxDepth)) return false;
            Frame next{child, {}};
            if (!children(child, next.refs)) return false;
            state[child] = Open;
            stack.push_back(std::move(next));
            continue;
        }
        // All children are Done here. An array whose two references point to the same one-element
        // array counts 1 + 2 + 2 = 5 nodes.
        int d = 0;
        std::uint64_t n = 1;
        for (std::uint64_t child : frame.refs) {
            d = std::max(d, depth[child]);
            n += nodes[child];
            // Checked while summing, so levels that each double the count stop at maxNodes.
            if (n > maxNodes) return false;
        }
        depth[frame.index] = d + 1;
        nodes[frame.index] = n;
        state[frame.index] = Done;
        stack.pop_back();
    }
    // A leaf has depth 1; depth[top] counts levels from the top object down to its deepest leaf.
    return depth[top] <= kMaxDepth;
}

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    // substr clamps a short tail, so a prefix running past the end compares unequal; at must not
    // exceed the text's size.
    return text.substr(at, prefix.size()) == prefix;
}

// Nesting of <array> and <dict> elements, skipping comments, CDATA sections, processing
// instructions and declarations as libplist does.
bool xmlIsSane(std::string_view text) {
    int depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::string_view close = ">";
        if (startsWith(text, at, "<!--")) {
            close = "-->";
        } else if (startsWith(text, at, "<![CDATA[")) {
            close = "]]>";
        } else if (startsWith(text, at, "<?")) {
            close = "?>";
        }
        // An unterminated comment, section or tag refuses the file.
        std::size_t end = text.find(close, at + 1);
        if (end == std::string_view::npos) return false;
        // Declarations starting "<!" are skipped; only element tags are examined.
        if (close == ">" && text[at + 1] != '!') {
            std::string_view tag = text.substr(at + 1, end - at - 1);
            bool closing = !tag.empty() && tag.front() == '/';
            if (closing) tag.remove_prefix(1);
            std::size_t nameEnd = tag.find_first_of(" \t\r\n/");
            std::string_view name = tag.substr(0, nameEnd);
            if (name == "array" || name == "dict") {
                if (closing) {
                    --depth;
                } else if (tag.empty() || tag.back() != '/') {
                    if (++depth > kMaxDepth) return false;
                }
            }
        }
        at = end + close.size();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// JSON to property list.

// Replaces invalid UTF-8 with U+FFFD: libplist would otherwise write garbage UTF-16.
std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = s[i];
        // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a stray
        // continuation byte or 0xF8 and up gets 0 and is replaced.
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // 0x7F >> len keeps the lead's payload bits: 5 for two bytes, 4 for three, 3 for four.
            std::uint32_t cp = c & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (s[i + k] & 0x3F);
            static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            // Refuses overlong forms (C0 80 encodes 0 below the two-byte minimum 0x80), values
            // past U+10FFFF and surrogates.
            ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Only the lead byte is consumed; each continuation byte after it fails on its own
            // pass, so C0 80 becomes two U+FFFD.
            ++i;
        }
    }
    return out;
}

// libplist keeps texts as C strings; a NUL inside would silently cut the text short.
bool hasNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

// libplist 2.2 has no constructor for integers above INT64_MAX; its XML reader makes them.
Node bigUnsigned(std::uint64_t value) {
    std::string xml =
        "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
    plist_t node = nullptr;
    // A failed parse leaves node null, which fromJson treats as a value that cannot be converted.
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    return Node(node);
}

Node fromJson(const json& value, int depth) {
    // A null Node means failure and travels up, so one unconvertible leaf fails the whole tree.
    if (depth > kMaxDepth) return nullptr;
    switch (value.type()) {
        case json::value_t::object: {
            Node dict(plist_new_dict());
            for (const auto& [key, item] : value.items()) {
                if (item.is_null()) continue;  // an absent field, as nil is
                // A key with a NUL fails the conversion instead of being cut short.
                if (hasNul(key)) return nullptr;
                Node child = fromJson(item, depth + 1);
                if (!child) return nullptr;
                // The validUtf8 temporary lives until the end of the call, so c_str stays valid;
                // the dictionary takes ownership of child.
                plist_dict_set_item(dict.get(), validUtf8(key).c_str(), child.release());
            }
            return dict;
        }
        case json::value_t::array: {
            Node array(plist_new_array());
            for (const json& item : value) {
                // No place holder for a missing element; dropping it would shift the others.
                Node child = fromJson(item, depth + 1);
                if (!child) return nullptr;
                plist_array_append_item(array.get(), child.release());
            }
            return array;
        }
        case json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            if (hasNul(text)) return nullptr;
            return Node(plist_new_string(validUtf8(text).c_str()));
        }
        case json::value_t::boolean:
            return Node(plist_new_bool(value.get<bool>() ? 1 : 0));
        case json::value_t::number_integer:
            // A negative integer is stored as its bit pattern, e.g. -1 as 0xFFFFFFFFFFFFFFFF;
            // isNegative tells it apart on reading.
            return Node(plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>())));
        case json::value_t::number_unsigned: {
            auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return bigUnsigned(v);
            return Node(plist_new_uint(v));
        }
        case json::value_t::number_float:
            return Node(plist_new_real(value.get<double>()));
        case json::value_t::binary: {
            const auto& bytes = value.get_binary();
            return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case json::value_t::null:
        case json::value_t::discarded:
            // A null reaching here, at the top or as an array element, fails the conversion.
            return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Property list to JSON.

// An integer node with the top bit set is either negative (8 bytes) or an unsigned value above
// INT64_MAX (16 bytes); libplist 2.2 only tells them apart in its XML output.
bool isNegative(plist_t node) {
    Node copy(plist_copy(node));
    char* xml = nullptr;
    std::uint32_t length = 0;
    // Serialises a standalone copy and looks for a minus sign after the integer tag; when
    // serialisation yields nothing, the value is read as signed.
    plist_to_xml(copy.get(), &xml, &length);
    if (!xml) return true;
    bool negative = std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
    plist_to_xml_free(xml);
    return negative;
}

std::optional<json> toJson(plist_t node, int depth) {
    // A null node or a tree deeper than kMaxDepth gives nullopt.
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            json object = json::object();
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            if (!iter) return std::nullopt;
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                // A null item marks the end of the iteration; the key is freed on every path.
                if (!item) {
                    std::free(key);
                    break;
                }
                // A null key or a child that fails makes the whole dictionary fail.
                auto value = key ? toJson(item, depth + 1) : std::nullopt;
                if (value) object[key] = std::move(*value);
                std::free(key);
                if (!value) {
                    ok = false;
                    break;
                }
            }
            std::free(iter);
            if (!ok) return std::nullopt;
            return object;
        }
        case PLIST_ARRAY: {
            json array = json::array();
            const std::uint32_t size = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < size; ++i) {
                auto value = toJson(plist_array_get_item(node, i), depth + 1);
                if (!value) return std::nullopt;
                array.push_back(std::move(*value));
            }
            return array;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // Uses the reported length rather than a terminator; a null pointer gives an empty
            // string.
            return json(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_BOOLEAN: {
            std::uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return json(v != 0);
        }
        case PLIST_UINT: {
            std::uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Values up to INT64_MAX are plain signed numbers; above that the pattern is either a
            // negative number, e.g. 0xFFFFFFFFFFFFFFFF back to -1, or a real unsigned value.
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
                isNegative(node))
                return json(static_cast<std::int64_t>(v));
            return json(v);
        }
        case PLIST_UID: {
            std::uint64_t v = 0;
            plist_get_uid_val(node, &v);
            return json(v);
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return json(v);
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Dates become Unix seconds as a double: sec 0 with usec 500000 gives 978307200.5.
            return json(kDateEpoch + sec + usec / 1e6);
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            return json::binary(bytes ? std::vector<std::uint8_t>(begin, begin + length)
                                      : std::vector<std::uint8_t>{});
        }
        case PLIST_NONE:
            // PLIST_NONE and any unlisted type give nullopt.
            break;
    }
    return std::nullopt;
}

bool isXml(std::string_view bytes) {
    // A UTF-8 byte order mark and leading whitespace may come before the prologue, doctype or
    // plist element.
    if (startsWith(bytes, 0, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    return startsWith(bytes, start, "<?xml") || startsWith(bytes, start, "<!DOCTYPE plist") ||
           startsWith(bytes, start, "<plist");
}

}  // namespace

std::optional<std::string> toBinary(const json& value) {
    Node node = fromJson(value, 0);
    // Fails for a value with no property-list form: a null at the top or in an array, a NUL in a
    // key or string, or too deep a tree.
    if (!node) return std::nullopt;
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node.get(), &bytes, &length);
    if (!bytes) return std::nullopt;
    std::string out(bytes, length);
    plist_to_bin_free(bytes);
    return out;
}

std::optional<std::string> toXml(const json& value) {
    Node node = fromJson(value, 0);
    if (!node) return std::nullopt;
    char* text = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node.get(), &text, &length);
    if (!text) return std::nullopt;
    std::string out(text, length);
    plist_to_xml_free(text);
    return out;
}

std::optional<json> parse(std::string_view bytes) {
    // libplist takes 32-bit lengths, so larger input is refused rather than cut short.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // Bytes that are neither binary nor XML leave root null and give nullopt.
    if (startsWith(bytes, 0, kBinaryMagic)) {
        if (!binaryIsSane(bytes)) return std::nullopt;
        plist_from_bin(bytes.data(), length, &root);
    } else if (isXml(bytes)) {
        if (!xmlIsSane(bytes)) return std::nullopt;
        plist_from_xml(bytes.data(), length, &root);
    }
    // Frees the tree after conversion, on success and failure alike.
    Node owner(root);
    if (!root) return std::nullopt;
    return toJson(root, 0);
}

// An archive is a dictionary naming its writer, with the archived value under "$top"/"root",
// so any value can be archived and a foreign or damaged file is told apart from an archive.
bool archive(const json& fields, const std::string& path, file::Durability durability) {
    // A null value is refused without a warning; fromJson could not convert it.
    if (fields.is_null()) return false;
    // A value 5 becomes {"$archiver": kArchiver, "$version": 1, "$top": {"root": 5}}.
    json envelope = {
        {"$archiver", kArchiver}, {"$version", kArchiveVersion}, {"$top", {{"root", fields}}}};
    auto bytes = toBinary(envelope);
    if (!bytes) {
        log::warn("archive: %@ holds a value a property list cannot", file::lastComponent(path));
        return false;
    }
    return file::writeAtomic(path, *bytes, 0644, durability);
}

std::optional<json> unarchive(const std::string& path) {
    auto bytes = file::read(path);
    // Only binary archives are read; a valid XML property list at the path gives nullopt.
    if (!bytes || !startsWith(*bytes, 0, kBinaryMagic)) return std::nullopt;
    auto envelope = parse(*bytes);
    if (!envelope || !envelope->is_object()) return std::nullopt;
    auto archiver = envelope->find("$archiver");
    auto top = envelope->find("$top");
    // A different archiver name or a missing root means the file is not taken as an archive.
    if (archiver == envelope->end() || *archiver != kArchiver || top == envelope->end() ||
        !top->is_object() || !top->contains("root"))
        return std::nullopt;
    // Moves the root out of the local envelope rather than copying it.
    return std::move((*top)["root"]);
}

std::shared_ptr<const json> unarchiveShared(const std::string& path) {
    struct stat info {};
    // A path that cannot be stat'ed gives nullptr and leaves the cache untouched.
    if (::stat(path.c_str(), &info) != 0) return nullptr;
    struct Entry {
        dev_t device;
        ino_t inode;
        off_t size;
        std::int64_t modified;
        std::shared_ptr<const json> value;
    };
    constexpr std::size_t kKept = 8;
    static std::mutex mutex;
    static std::map<std::string, Entry> kept;
    // Nanosecond modification time, e.g. tv_sec 10 and tv_nsec 5 give 10000000005, so two writes
    // within one second can still differ.
    const std::int64_t modified =
        std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    {
        std::lock_guard lock(mutex);
        auto it = kept.find(path);
        // A hit needs device, inode, size and time all unchanged; a file replaced by rename has a
        // new inode and misses. Every hit returns the same const value.
        if (it != kept.end() && it->second.device == info.st_dev &&
            it->second.inode == info.st_ino && it->second.size == info.st_size &&
            it->second.modified == modified)
            return it->second.value;
    }
    // Decoding runs outside the lock, so two callers may both decode one path; the later store
    // wins.
    auto value = unarchive(path);
    if (!value) return nullptr;
    auto shared = std::make_shared<const json>(std::move(*value));
    std::lock_guard lock(mutex);
    // When full, the entry whose path sorts first in the map is dropped, not the oldest one.
    if (kept.size() >= kKept && !kept.count(path)) kept.erase(kept.begin());
    // Records the stat taken before the file was read.
    kept[path] = {info.st_dev, info.st_ino, info.st_size, modified, shared};
    return shared;
}

}  // namespace fnd::plist
