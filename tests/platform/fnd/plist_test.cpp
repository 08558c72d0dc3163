/*
 * Checks fnd::plist, which converts nlohmann::json values to and from property lists in binary and
 * XML form and writes a value as a keyed archive file. Round trips must keep every value kind,
 * including signed versus unsigned integers and binary data. Values with no property list form are
 * refused. parse returns nullopt for anything that is not a complete, sound property list:
 * truncation, random damage, deep nesting, cycles, bad references and exponential sharing. The
 * last test covers unarchiveShared's per-file cache.
 */
#include "fnd/plist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "fnd/file.h"
#include "support/app_test.h"

namespace {

using nlohmann::json;
using zorvan::testing::TempDir;
namespace file = fnd::file;
namespace plist = fnd::plist;

// Wraps raw bytes as a json binary value, the form in which data values are carried.
json bytes(std::initializer_list<std::uint8_t> b) {
    return json::binary(std::vector<std::uint8_t>(b));
}

// A binary property list assembled by hand: objects in order (references are 4 bytes),
// offsets 8 bytes, the given top object.
std::string bigEndian(std::uint64_t v, int size) {
    // Writes the low size bytes of v, most significant first; v = 0x0102 with size 4 gives 00 00
    // 01 02, and higher bytes are dropped.
    std::string out(static_cast<std::size_t>(size), '\0');
    for (int i = size - 1; i >= 0; --i, v >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
    return out;
}

// Builds one array object whose elements are references to other objects by index. Under 15
// references, the count is packed into the first byte; otherwise a two-byte prefix is followed by
// the count in four big-endian bytes. Each reference takes four bytes to match the trailer
// assemble writes.
std::string arrayObject(const std::vector<std::uint64_t>& refs) {
    std::string o;
    if (refs.size() < 15) {
        o += static_cast<char>(0xA0 | refs.size());
    } else {
        o += '\xAF';
        o += '\x12';
        o += bigEndian(refs.size(), 4);
    }
    for (auto r : refs)
        o += bigEndian(r, 4);
    return o;
}

// Appends the header, then each object while recording its starting offset, then the offset table.
// A 32-byte trailer follows: six zero bytes, the offset and reference sizes, then the object
// count, top index and table position as 8-byte values. top defaults to the first object.
std::string assemble(const std::vector<std::string>& objects, std::uint64_t top = 0) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    const std::uint64_t table = out.size();
    for (auto off : offsets)
        out += bigEndian(off, 8);
    out += std::string(6, '\0');
    out += '\x08';
    out += '\x04';
    out += bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(table, 8);
    return out;
}

// Arrays nested `depth` deep around an empty array.
std::string nestedBinary(int depth) {
    // Object i refers to object i + 1, so object 0 is the outermost array and the empty one sits
    // at index depth; depth 2 gives [[[]]].
    std::vector<std::string> objects;
    for (int i = 0; i < depth; ++i)
        objects.push_back(arrayObject({static_cast<std::uint64_t>(i + 1)}));
    objects.push_back(arrayObject({}));
    return assemble(objects);
}

// Opens depth arrays and then closes them, inside a plist element.
std::string nestedXml(int depth) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        x += "<array>";
    for (int i = 0; i < depth; ++i)
        x += "</array>";
    return x + "</plist>";
}

const json& sampleRecord() {
    // Built once and reused by the truncation and damage tests; it has text, non-ASCII text, an
    // integer, a double, a boolean, an array and binary data.
    static const json record = {
        {"templateId", "t-1"},
        {"nickname", "小雪 😀"},
        {"grade", 4},
        {"price", 350.5},
        {"verified", true},
        {"styles", {"portrait", "street"}},
        {"head", bytes({0x89, 'P', 'N', 'G', 0x00})},
    };
    return record;
}

TEST(PlistTest, EveryValueKindSurvivesBinaryAndXml) {
    // Integers sit at byte-size boundaries (255/256, 65536) and at the int64 and uint64 extremes,
    // with 1 << 63 fitting only unsigned. Doubles include tiny and huge values. Data is both empty
    // and 5000 bytes. Texts hold characters that XML must escape, and keys are empty or non-ASCII.
    const std::vector<json> values = {
        json::object(),
        json::array(),
        {{"a", 1}, {"nested", {{"b", {1, 2, {{"c", "d"}}}}}}},
        {"x", 1, 2.5, false, json::object(), json::array()},
        "",
        "plain ascii",
        "名字 Ünïcødé 😀👍🏽",
        "<tag attr=\"v\"> & 'quotes' ]]> \n\ttabs  ",
        "control \x01\x1f chars",
        0,
        1,
        -1,
        255,
        256,
        65536,
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(),
        std::uint64_t{1} << 63,
        0.0,
        -2.5,
        0.1,
        1e300,
        -1.2345678901234567e-300,
        true,
        false,
        bytes({}),
        bytes({0x00, 0xFF, 0x7F, 0x80, 0x00}),
        json::binary(std::vector<std::uint8_t>(5000, 0xAB)),
        {{"名字", "键"}, {"", "empty key"}, {"emoji 😀", {1}}},
        sampleRecord(),
    };
    for (const json& value : values) {
        auto binary = plist::toBinary(value);
        ASSERT_TRUE(binary) << value.dump();
        // rfind(x, 0) is a prefix test: binary output starts with the header and XML output with
        // the declaration.
        EXPECT_EQ(binary->rfind("bplist00", 0), 0u);
        auto fromBinary = plist::parse(*binary);
        ASSERT_TRUE(fromBinary) << value.dump();
        // dump() tells signed from unsigned, which == does not.
        EXPECT_EQ(fromBinary->dump(), value.dump());

        auto xml = plist::toXml(value);
        ASSERT_TRUE(xml) << value.dump();
        EXPECT_EQ(xml->rfind("<?xml", 0), 0u);
        auto fromXml = plist::parse(*xml);
        ASSERT_TRUE(fromXml) << *xml;
        EXPECT_EQ(fromXml->dump(), value.dump()) << *xml;
    }
}

TEST(PlistTest, ValuesWithoutAPropertyListFormAreHandled) {
    using namespace std::string_literals;
    // A missing field is left out, as a nil field is.
    EXPECT_EQ(plist::parse(*plist::toBinary({{"a", nullptr}, {"b", 1}})), json({{"b", 1}}));
    // Nothing can stand for a missing array element, and dropping it would shift the others.
    EXPECT_EQ(plist::toBinary(json::array({1, nullptr, 2})), std::nullopt);
    // A null top-level value has nothing to be written as, so both writers return nullopt.
    EXPECT_EQ(plist::toBinary(nullptr), std::nullopt);
    EXPECT_EQ(plist::toXml(nullptr), std::nullopt);
    // A NUL would cut the text short.
    EXPECT_EQ(plist::toBinary("a\0b"s), std::nullopt);
    EXPECT_EQ(plist::toBinary(json({{"k\0ey"s, 1}})), std::nullopt);
    // Invalid UTF-8 becomes U+FFFD rather than garbage.
    EXPECT_EQ(plist::parse(*plist::toBinary("ok\xff\xc3"s)), json("ok\xEF\xBF\xBD\xEF\xBF\xBD"));
    // Too deep to read back safely.
    json deep = json::array();
    // The loop wraps 300 times, giving 301 levels, as deep as nestedBinary(300), which parse
    // refuses. So the writer refuses a value it could not read back.
    for (int i = 0; i < 300; ++i)
        deep = json::array({deep});
    EXPECT_EQ(plist::toBinary(deep), std::nullopt);
}

TEST(PlistTest, DatesReadAsSecondsSince1970) {
    double interval = 86400.5;  // a day and half a second after 2001-01-01
    std::uint64_t bits;
    // memcpy copies the double's bit pattern, not a converted number, so bigEndian writes it as
    // the 8 bytes that follow the object's one-byte marker.
    std::memcpy(&bits, &interval, sizeof bits);
    auto fromBinary = plist::parse(assemble({"\x33" + bigEndian(bits, 8)}));
    ASSERT_TRUE(fromBinary);
    // The test expects the stored interval plus the fixed 978307200.0.
    EXPECT_DOUBLE_EQ(fromBinary->get<double>(), 978307200.0 + 86400.5);

    auto fromXml = plist::parse(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>when</key>"
        "<date>2001-01-02T00:00:00Z</date></dict></plist>");
    ASSERT_TRUE(fromXml);
    // The XML date is one day after the same base, so it reads as the same constant plus 86400.
    EXPECT_DOUBLE_EQ((*fromXml)["when"].get<double>(), 978307200.0 + 86400);
}

TEST(PlistTest, AnythingButAPropertyListIsNone) {
    using namespace std::string_literals;
    // Each input fails differently: empty, header only, header and zeros, JSON, HTML, an unclosed
    // array, a string left unclosed inside a dict, mismatched tags, a PNG signature, and 1000
    // bytes of 0xFF.
    const std::vector<std::string> inputs = {
        "",
        "bplist00",
        "bplist00" + std::string(40, '\0'),
        "{\"json\": true}",
        "<html><body>no</body></html>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>x</dict></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><integer>1</string></plist>",
        "\x89PNG\r\n\x1a\n"s,
        std::string(1000, '\xff'),
    };
    for (const auto& input : inputs)
        EXPECT_EQ(plist::parse(input), std::nullopt) << input;
}

TEST(PlistTest, TruncatedBinaryAtEveryLengthIsNone) {
    // Every prefix shorter than the whole must be refused, since the trailer that locates
    // everything is written at the end.
    const std::string whole = *plist::toBinary(sampleRecord());
    ASSERT_TRUE(plist::parse(whole));
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_EQ(plist::parse(std::string_view(whole).substr(0, n)), std::nullopt) << n;
}

TEST(PlistTest, TruncatedXmlAtEveryLengthNeverCrashes) {
    const std::string whole = *plist::toXml(sampleRecord());
    // Prefixes must fail only up to the closing dict tag; beyond it only the closing plist tag may
    // be missing, and then the test only requires that nothing crashes.
    const std::size_t end = whole.find("</dict>");
    for (std::size_t n = 0; n < whole.size(); ++n) {
        auto parsed = plist::parse(std::string_view(whole).substr(0, n));
        if (n <= end) {
            EXPECT_EQ(parsed, std::nullopt) << n;
        }
    }
}

TEST(PlistTest, DamagedBytesNeverCrash) {
    const std::string whole = *plist::toBinary(sampleRecord());
    const std::string xml = *plist::toXml(sampleRecord());
    // A fixed seed keeps the damage the same on every run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        // Every fourth round damages the XML and the rest the binary, overwriting 1 to 4 bytes at
        // random positions.
        std::string damaged = round % 4 == 0 ? xml : whole;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        auto parsed = plist::parse(damaged);
        if (parsed) (void)plist::toBinary(*parsed);  // whatever came out can be written back
    }
    // A valid header followed by 0 to 199 random bytes sends garbage through the binary reader's
    // trailer and table checks.
    for (int round = 0; round < 5000; ++round) {
        std::string noise = "bplist00";
        const std::size_t n = random() % 200;
        for (std::size_t k = 0; k < n; ++k)
            noise += static_cast<char>(random() & 0xFF);
        (void)plist::parse(noise);
    }
}

TEST(PlistTest, HostileStructureIsRefusedBeforeItIsBuilt) {
    // Depth 100 parses in both forms while 300 and 200000 are refused, so the limit lies between
    // them.
    ASSERT_TRUE(plist::parse(nestedBinary(100)));
    ASSERT_TRUE(plist::parse(nestedXml(100)));
    EXPECT_EQ(plist::parse(nestedBinary(300)), std::nullopt);
    EXPECT_EQ(plist::parse(nestedBinary(200000)), std::nullopt);
    EXPECT_EQ(plist::parse(nestedXml(300)), std::nullopt);
    EXPECT_EQ(plist::parse(nestedXml(200000)), std::nullopt);
    // Closing tags hidden in a comment do not lower the count.
    std::string sneaky = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // Each comment hides a closing tag, so counting tags in the raw text would see the depth stay
    // low, though the real nesting is 300.
    for (int i = 0; i < 300; ++i)
        sneaky += "<array><!-- </array> -->";
    EXPECT_EQ(plist::parse(sneaky), std::nullopt);

    // An array holding itself.
    EXPECT_EQ(plist::parse(assemble({arrayObject({0})})), std::nullopt);
    EXPECT_EQ(plist::parse(assemble({arrayObject({1}), arrayObject({0})})), std::nullopt);
    // References and offsets out of range.
    EXPECT_EQ(plist::parse(assemble({arrayObject({7})})), std::nullopt);
    EXPECT_EQ(plist::parse(assemble({arrayObject({})}, 3)), std::nullopt);

    // Forty levels each naming the next twice: a few hundred bytes that would unfold into
    // 2^40 objects.
    std::vector<std::string> objects;
    // Each of the 40 arrays names the next twice and the last object is the small integer seen
    // below as 7. The one-second bound checks that parse refuses by counting instead of building
    // the copies.
    for (std::uint64_t i = 0; i < 40; ++i)
        objects.push_back(arrayObject({i + 1, i + 1}));
    objects.push_back("\x10\x07");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plist::parse(assemble(objects)), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Sharing a few objects is fine.
    auto shared = plist::parse(assemble({arrayObject({1, 1, 1}), arrayObject({2, 2}), "\x10\x07"}));
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, json::parse("[[7,7],[7,7],[7,7]]"));
}

// libplist aborts the process when it hands out a dictionary key holding a NUL (a stored file
// or keychain damaged that way took the program down); such a file reads as none.
TEST(PlistTest, DictionaryKeyHoldingANulIsRefused) {
    // Builds a one-entry dictionary: object 0 refers to key object 1 and value object 2, and the
    // value is the 7 from before.
    auto dictionary = [](const std::string& key) {
        return assemble({std::string("\xD1") + bigEndian(1, 4) + bigEndian(2, 4), key, "\x10\x07"});
    };
    struct Case {
        std::string name, key;
        std::optional<json> expected;
    };
    // The two well-formed keys parse. Every key holding a NUL must make parse return nullopt,
    // whether ASCII or UTF-16, inside or at the end, short or in the long length form. Each key is
    // built with an explicit length so its NUL is kept.
    const std::vector<Case> cases = {
        {"ascii key", std::string("\x52" "ab"), json{{"ab", 7}}},
        {"utf-16 key", std::string("\x61\x4e\x2d", 3), json{{"中", 7}}},
        {"nul inside an ascii key",
         std::string("\x53"
                     "a\0b",
                     4),
         std::nullopt},
        {"nul ending an ascii key",
         std::string("\x52"
                     "a\0",
                     3),
         std::nullopt},
        {"nul inside a utf-16 key", std::string("\x62\0a\0\0", 5), std::nullopt},
        {"long key with a nul", std::string("\x5F\x10\x10") + std::string(15, 'k') + '\0',
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plist::parse(dictionary(c.key)), c.expected);
    }
}

TEST(PlistTest, ArchivesRoundTripAnyRootAndWriteAtomically) {
    TempDir dir;
    const std::vector<json> roots = {sampleRecord(), json::array({"word", "词"}), "3.2.0",
                                     json::object()};
    for (const json& root : roots) {
        // Every root reuses the same path, so each archive replaces the previous one; at the end
        // only "a.plist" may remain, showing no temporary files are left.
        const std::string path = dir.file("a.plist");
        ASSERT_TRUE(plist::archive(root, path)) << root.dump();
        auto back = plist::unarchive(path);
        ASSERT_TRUE(back) << root.dump();
        EXPECT_EQ(back->dump(), root.dump());
        EXPECT_EQ(file::read(path)->rfind("bplist00", 0), 0u);
    }
    EXPECT_EQ(file::list(dir.path()), std::vector<std::string>{"a.plist"});
    // Refused archives are a null root and an array holding null. A failed write leaves the
    // previous archive, the empty object, in place, and a path in a missing directory fails.
    EXPECT_FALSE(plist::archive(nullptr, dir.file("null.plist")));
    EXPECT_FALSE(plist::archive({{"list", {1, nullptr}}}, dir.file("a.plist")));
    EXPECT_EQ(plist::unarchive(dir.file("a.plist")), json::object());  // the old archive stays
    EXPECT_FALSE(plist::archive(sampleRecord(), dir.file("missing/a.plist")));
}

TEST(PlistTest, MissingCorruptOrForeignArchivesReadAsNone) {
    TempDir dir;
    const std::string path = dir.file("record.plist");
    // A missing file and a directory path both read as none.
    EXPECT_EQ(plist::unarchive(path), std::nullopt);
    EXPECT_EQ(plist::unarchive(dir.path()), std::nullopt);

    ASSERT_TRUE(plist::archive(sampleRecord(), path));
    const std::string whole = *file::read(path);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // Every truncated length of a real archive must read as none.
        ASSERT_TRUE(file::writeAtomic(path, whole.substr(0, n)));
        EXPECT_EQ(plist::unarchive(path), std::nullopt) << n;
    }

    std::mt19937 random(7);
    std::string noise(512, '\0');
    for (auto& c : noise)
        c = static_cast<char>(random() & 0xFF);
    // Random bytes, plain property lists, and dictionaries shaped like archives must all read as
    // none. One of those dictionaries is written as XML; the others have another archiver name or
    // a $top of the wrong kind.
    const std::vector<std::string> foreign = {
        noise,
        *plist::toBinary(sampleRecord()),  // a plain property list, not an archive
        *plist::toBinary("text root"),
        *plist::toXml({{"$archiver", "ZorvanKeyedArchive"}, {"$top", {{"root", 1}}}}),
        *plist::toBinary({{"$archiver", "Other"}, {"$top", {{"root", 1}}}}),
        *plist::toBinary({{"$archiver", "ZorvanKeyedArchive"}, {"$top", 1}}),
        *plist::toBinary({{"$archiver", "ZorvanKeyedArchive"}, {"$top", json::object()}}),
    };
    for (const auto& bytes : foreign) {
        ASSERT_TRUE(file::writeAtomic(path, bytes));
        EXPECT_EQ(plist::unarchive(path), std::nullopt);
    }
}

}  // namespace

namespace {

// unarchiveShared returns a shared pointer to the parsed archive, null when the file is missing or
// unreadable, and hands back the same pointer while the file is unchanged.
TEST(PlistTest, ASharedArchiveIsParsedOncePerChangeOfItsFile) {
    TempDir dir;
    const std::string path = dir.file("info.plist");
    EXPECT_EQ(plist::unarchiveShared(path), nullptr);
    ASSERT_TRUE(plist::archive(json{{"1001", {{"nickname", "林小夏"}}}}, path));
    auto first = plist::unarchiveShared(path);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["1001"]["nickname"], "林小夏");
    EXPECT_EQ(plist::unarchiveShared(path), first) << "an unchanged file is not read again";
    // A rewrite, even of the same size at once, is a new file and is read.
    ASSERT_TRUE(plist::archive(json{{"1001", {{"nickname", "林小冬"}}}}, path));
    auto second = plist::unarchiveShared(path);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["1001"]["nickname"], "林小冬");
    // The rewrite produced a new object, so the pointer handed out earlier still holds the first
    // contents.
    EXPECT_EQ((*first)["1001"]["nickname"], "林小夏") << "a reader keeps what it was given";
    ASSERT_TRUE(file::writeAtomic(path, "not a property list"));
    // Unreadable contents after a change give nullptr, not the value cached earlier.
    EXPECT_EQ(plist::unarchiveShared(path), nullptr);
}

}  // namespace
