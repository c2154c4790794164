#include "orvel/Allocator.h"
#include "orvel/Exception.h"
#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Registry1.h"
#include "orvel/Registry2.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace orvel::io;
using namespace fixtures;
using orvel::RefPtr;

namespace {

orvel::Factory<Leaf> leaf_factory(leaf_name);
orvel::Factory<Node> node_factory(node_name);
orvel::Factory<Liar> liar_factory("class fixtures::Liar");
platform::TypeNameRegistration<Leaf> leaf_type(leaf_name);
platform::TypeNameRegistration<Node> node_type(node_name);

constexpr std::uint32_t mask13 = Stream::no_buffer | Stream::failed | Stream::skipped;

struct Written
{
    std::stringbuf buf;
    OStream out{&buf};
    Written(bool lengths = true)
    {
        if (!lengths)
            out.set_flags(0);
        out.write_header();
    }
    std::string body() const { return buf.str().substr(21); }
};

std::string reference(std::uint32_t id)
{
    return le32(0xFFFFFF01) + le32(id) + le32(0);
}

std::string new_name(const std::string& name)
{
    return le32(0) + le32(static_cast<std::uint32_t>(name.size())) + name;
}

} // namespace

TEST(StreamObjects, FramingOfNewRepeatedAndNullObjects)
{
    Written w;
    Leaf a;
    a.value = 5;
    Leaf b;
    w.out.write_object(&a, leaf_name);
    w.out.write_object(&a, leaf_name);
    w.out.write_object(&b, leaf_name);
    w.out.write_object(nullptr, leaf_name);
    ASSERT_EQ(w.out.state(), 0u);

    const std::string block_a = le32(2) + le32(5) + le32(0);
    const std::string block_b = le32(2) + le32(0) + le32(0);
    // Ids are counters from 2; the second object of a class refers to its factory by id.
    const std::string expected = reference(2) + new_name(leaf_name) + le32(12) + block_a + reference(2) +
                                 reference(3) + le32(1) + le32(12) + block_b + reference(0);
    EXPECT_EQ(w.body(), expected);

    IStream in(&w.buf);
    in.read_header();
    Object* first = in.read_object();
    Object* again = in.read_object();
    Object* second = in.read_object();
    Object* none = in.read_object();
    EXPECT_EQ(in.state(), 0u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, second);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(static_cast<Leaf*>(first)->value, 5);
    delete first;
    delete second;
}

TEST(StreamObjects, ReferenceFormsAcceptedByTheReader)
{
    // Tag 0xFFFFFF00 or 0xFFFFFF02 is followed by the id only; no tag at all is the id itself.
    const std::string block = le32(2) + le32(9) + le32(0);
    const std::string forms[] = {
        le32(0xFFFFFF00) + le32(7) + new_name(leaf_name) + block + le32(0xFFFFFF02) + le32(7),
        le32(7) + new_name(leaf_name) + block + le32(7),
    };
    for (const std::string& body : forms) {
        std::stringbuf buf(std::string("orvel::io::Stream") + le32(0) + body);
        IStream in(&buf);
        in.read_header();
        Object* a = in.read_object();
        Object* b = in.read_object();
        EXPECT_EQ(in.state(), 0u);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, b);
        EXPECT_EQ(static_cast<Leaf*>(a)->value, 9);
        delete a;
    }
}

TEST(StreamObjects, UnknownFactoryIsSkippedWhenLengthsAreStored)
{
    LogCapture log;
    Written w;
    Unknown unknown;
    Leaf after;
    after.value = 3;
    w.out.write_object(&unknown, "class fixtures::Unknown");
    w.out.write_object(&after, leaf_name);
    w.out.write_object(&unknown, "class fixtures::Unknown");

    IStream in(&w.buf);
    in.read_header();
    EXPECT_EQ(in.read_object(), nullptr);
    EXPECT_EQ(in.state(), Stream::skipped);
    Object* leaf = in.read_object();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(static_cast<Leaf*>(leaf)->value, 3);
    EXPECT_EQ(in.read_object(), nullptr); // a later reference to the skipped object
    EXPECT_EQ(in.state(), Stream::skipped);
    EXPECT_TRUE(log.has("`class fixtures::Unknown' factory not found."));
    EXPECT_TRUE(log.has("Object skipped."));
    delete leaf;

    // The mask 13 selects bit 8: the skip raises.
    IStream strict(&w.buf);
    strict.seek(0);
    strict.read_header();
    strict.set_exceptions(mask13);
    EXPECT_THROW(strict.read_object(), Failure);

    // Without lengths the object cannot be skipped.
    Written plain(false);
    plain.out.write_object(&unknown, "class fixtures::Unknown");
    IStream no_lengths(&plain.buf);
    no_lengths.read_header();
    EXPECT_EQ(no_lengths.read_object(), nullptr);
    EXPECT_TRUE(no_lengths.has_failed());
    EXPECT_TRUE(log.has("Failed to skip object."));
}

TEST(StreamObjects, LengthMismatchNamesTheObject)
{
    const struct
    {
        int extra;
        const char* text;
    } cases[] = {{-4, "Object: class fixtures::Liar - loaded less than must"},
                 {4, "Object: class fixtures::Liar - loaded more than must"}};
    for (const auto& c : cases) {
        LogCapture log;
        Written w;
        Liar liar;
        w.out.write_object(&liar, "class fixtures::Liar");
        w.out.write_raw32(std::int32_t{0});
        Liar::extra = c.extra;
        IStream in(&w.buf);
        in.read_header();
        Object* read = in.read_object();
        EXPECT_EQ(in.state(), Stream::no_buffer | Stream::failed);
        EXPECT_TRUE(log.has(c.text)) << c.text;
        delete read;

        IStream strict(&w.buf);
        strict.seek(0);
        strict.read_header();
        strict.set_exceptions(mask13);
        try {
            strict.read_object();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.text), std::string::npos) << failure.what();
        }
        Liar::extra = 0;
    }
}

TEST(StreamObjects, NewerVersionThrowsAndDropsTheObject)
{
    Written w;
    w.out.write_object(nullptr, leaf_name);
    const std::string body = reference(2) + new_name(leaf_name) + le32(12) + le32(3) + le32(1) + le32(0);
    std::stringbuf buf(std::string("orvel::io::Stream") + le32(2) + body);
    IStream in(&buf);
    in.read_header();
    try {
        in.read_object();
        ADD_FAILURE() << "no exception";
    } catch (const IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (3) of io-block IO. The maximum supported "
                               "loadable version: 2");
    }
}

TEST(StreamObjects, OlderVersionsReadOnlyTheirFields)
{
    // Version 1 of Leaf had no name; version 2 (the current one) has it.
    struct Case
    {
        std::int32_t version;
        std::string fields;
        std::string name;
    };
    const Case cases[] = {
        {1, le32(5), "made"},
        {2, le32(5) + le32(2) + "v2", "v2"},
    };
    for (const Case& c : cases) {
        const std::string block = le32(c.version) + c.fields;
        std::stringbuf buf(std::string("orvel::io::Stream") + le32(2) + reference(2) + new_name(leaf_name) +
                           le32(static_cast<std::uint32_t>(block.size())) + block);
        IStream in(&buf);
        in.read_header();
        in.set_exceptions(mask13);
        struct MadeLeaf : orvel::AbstractFactory
        {
            MadeLeaf() : AbstractFactory(nullptr) {}
            void* allocate() override { return nullptr; }
            void destroy(void* p) override { delete static_cast<Leaf*>(p); }
            void* create() override
            {
                auto* leaf = new Leaf;
                leaf->name = "made";
                return leaf;
            }
            void uninitialized_copy(void*, const void*) override {}
            orvel::io::Object* object_of(void* p) const override { return static_cast<Leaf*>(p); }
            std::size_t value_size() const override { return sizeof(Leaf); }
        } factory;
        std::unique_ptr<Object> read(in.read_object(&factory));
        EXPECT_EQ(in.state(), 0u);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(static_cast<Leaf*>(read.get())->value, 5);
        EXPECT_EQ(static_cast<Leaf*>(read.get())->name, c.name);
    }
}

TEST(StreamObjects, BadFactoryReferencesFailWithTheirTexts)
{
    struct Case
    {
        const char* what;
        std::string body;
        std::string log;
        std::string exception_start;
    };
    const Case cases[] = {
        {"name length 0", reference(2) + le32(0) + le32(0), "Invalid factory name length (0).",
         "Invalid factory name length (0)."},
        {"name length 4097", reference(2) + le32(0) + le32(4097), "Invalid factory name length (4097).",
         "Invalid factory name length (4097)."},
        {"factory id 3 of 2",
         reference(2) + new_name("a") + le32(4) + le32(0) + reference(3) + new_name("b") + le32(4) + le32(0) +
             reference(4) + le32(3),
         "Invalid factory id (3) while loading object. There are 2 factories loaded at the time.",
         "Invalid factory id (3) while loading object. There are 2 factories loaded at this time."},
        {"name longer than the stream", reference(2) + le32(0) + le32(4000) + "abc",
         "Reading factory name failed.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = std::string("orvel::io::Stream") + le32(2) + c.body;
        {
            LogCapture log;
            std::stringbuf buf(bytes);
            IStream in(&buf);
            in.read_header();
            for (int i = 0; i < 3; ++i)
                in.read_object();
            EXPECT_TRUE(in.has_failed());
            EXPECT_TRUE(log.has(c.log));
        }
        std::stringbuf buf(bytes);
        IStream in(&buf);
        in.read_header();
        in.set_exceptions(Stream::no_buffer | Stream::failed);
        std::string message;
        try {
            for (int i = 0; i < 3; ++i)
                in.read_object();
        } catch (const Failure& failure) {
            message = failure.what();
        }
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.substr(0, c.exception_start.size()), c.exception_start);
    }
}

TEST(StreamObjects, EmptyFactoryNameIsAProgrammingError)
{
    Written w;
    Leaf leaf;
    EXPECT_THROW(w.out.write_object(&leaf, ""), orvel::Exception);
    Registry1 legacy;
    Written w1;
    w1.out.set_registry(&legacy);
    EXPECT_THROW(w1.out.write_object(&leaf, ""), Failure);
}

TEST(StreamObjects, LegacyFactoryEncoding)
{
    // Legacy streams: no header, a new name as its length and bytes, a known one as 0 and its id.
    const std::string block = le32(2) + le32(4) + le32(0);
    std::stringbuf buf(reference(5) + le32(20) + leaf_name + block + reference(6) + le32(0) + le32(1) +
                       block);
    IStream in(&buf);
    in.read_header();
    Object* a = in.read_object();
    Object* b = in.read_object();
    EXPECT_EQ(in.state(), 0u);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    delete a;
    delete b;
}

TEST(StreamObjects, SharedValueBlocksAreStoredOnce)
{
    Written w;
    const std::int32_t shared = 77;
    w.out.write_ref_block(&shared, 4, "int");
    w.out.write_ref_block(&shared, 4, "int");
    w.out.write_ref_block(nullptr, 4, "int");
    EXPECT_EQ(w.body(), reference(2) + new_name("int") + le32(4) + le32(77) + reference(2) + reference(0));

    IStream in(&w.buf);
    in.read_header();
    void* first = in.read_ref_block();
    void* second = in.read_ref_block();
    void* none = in.read_ref_block();
    EXPECT_EQ(in.state(), 0u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(*static_cast<std::int32_t*>(first), 77);
    orvel::Allocator::free(first);
}

// Objects under ids in any order and range (a writer counts from 2, a damaged
// stream may jump far): each repeated id gives back the object first read
// under it, and each new id a new object. Ids near and far from those held
// already, in every order.
TEST(StreamObjects, RepeatedIdsFindTheirObjectsInAnyRange)
{
    std::mt19937 random(8);
    for (int round = 0; round < 7; ++round) {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = 2; id < 2500; ++id)
            ids.push_back(id);
        for (std::uint32_t far : {3000u, 5000u, 70000u, 0x7FFFFFFFu, 0xFFFFFEFFu, 2600u})
            ids.push_back(far);
        if (round < 6) {
            std::shuffle(ids.begin() + (round % 2 == 0 ? 2400 : 0), ids.end(), random);
        } else {
            // A far id early, then many, then a near id of the same far
            // region, then the far one again.
            ids.insert(ids.begin() + 10, 8000u);
            ids.push_back(4100u);
        }
        // Each id once as a new object, then again as a reference, some at once.
        std::string body;
        std::vector<std::pair<std::uint32_t, std::int32_t>> expected;
        std::vector<std::uint32_t> seen;
        for (std::uint32_t id : ids) {
            const std::int32_t value = std::int32_t(id * 7 + 1);
            body += le32(id) + new_name(leaf_name) + le32(2) + le32(std::uint32_t(value)) + le32(0);
            expected.push_back({id, value});
            seen.push_back(id);
            if (random() % 3 == 0 || id == 4100u) {
                const std::uint32_t back = id == 4100u ? 8000u : seen[random() % seen.size()];
                body += le32(back);
                expected.push_back({back, std::int32_t(back * 7 + 1)});
            }
        }
        std::stringbuf buf(std::string("orvel::io::Stream") + le32(0) + body);
        IStream in(&buf);
        in.read_header();
        std::map<std::uint32_t, Object*> first;
        std::vector<std::unique_ptr<Object>> owned;
        for (const auto& [id, value] : expected) {
            Object* object = in.read_object();
            ASSERT_EQ(in.state(), 0u) << id;
            ASSERT_NE(object, nullptr) << id;
            auto known = first.find(id);
            if (known == first.end()) {
                first[id] = object;
                owned.emplace_back(object);
            } else {
                ASSERT_EQ(object, known->second) << id;
            }
            ASSERT_EQ(static_cast<Leaf*>(object)->value, value) << id;
        }
    }
}

namespace {

// Objects new and repeated in every reference form, null, objects holding a
// text, and a graph of engine- and boost-shared references (without a cycle,
// which a cut input would leave unbroken).
std::string mixed_object_stream()
{
    Written w;
    Leaf a;
    a.value = 5;
    a.name = "alpha";
    Leaf b;
    b.value = 6;
    RefPtr<Node> n(new Node);
    RefPtr<Node> m(new Node);
    n->value = 1;
    m->value = 2;
    n->children = {m, m};
    n->leaf.reset(new Leaf);
    n->leaf->value = 40;
    n->leaf->name = "shared";
    m->leaf = n->leaf;
    w.out.write_object(&a, leaf_name);
    w.out.write_object(&b, leaf_name);
    w.out.write_object(&a, leaf_name);
    w.out.write_object(nullptr, leaf_name);
    write_ptr_refs(w.out, n);
    w.out.write_object(&b, leaf_name);
    // The short forms older writers used: a tag and the id, or the id alone.
    return w.buf.str() + le32(0xFFFFFF00) + le32(2) + le32(3) + le32(0xFFFFFF02) + le32(3) + le32(77);
}

// What reading that stream leaves: each object (by the order it first came
// in), the stream's state and position, and the failure when the mask makes
// the stream throw.
std::string read_mixed(std::streambuf& buf, std::uint32_t mask)
{
    IStream in(&buf);
    in.set_exceptions(mask);
    std::vector<Object*> seen;
    std::vector<std::unique_ptr<Object>> owned;
    RefPtr<Node> root;
    std::string out;
    auto describe = [&](Object* object, bool is_new) {
        if (!object)
            return std::string("null");
        auto at = std::find(seen.begin(), seen.end(), object);
        const std::string index = "#" + std::to_string(at - seen.begin());
        if (at != seen.end())
            return "again " + index;
        seen.push_back(object);
        std::string text = index + (is_new ? " new" : " old");
        if (auto* leaf = dynamic_cast<Leaf*>(object))
            text += " leaf " + std::to_string(leaf->value) + " '" + leaf->name + "'";
        return text;
    };
    try {
        in.read_header();
        for (int i = 0; i < 4; ++i) {
            bool is_new = false;
            Object* object = in.read_object(nullptr, is_new);
            out += describe(object, is_new) + "; ";
            if (is_new)
                owned.emplace_back(object);
        }
        read_ptr_refs(in, root);
        if (root) {
            out += "node " + std::to_string(root->value) + " children";
            for (const auto& child : root->children)
                out += " " + (child ? std::to_string(child->value) : std::string("null"));
            out += root->leaf ? " leaf " + std::to_string(root->leaf->value) + " '" + root->leaf->name + "'"
                              : std::string(" no leaf");
            if (root->children.size() == 2 && root->children[0]) {
                out += root->children[0]->leaf == root->leaf ? " shared" : " not shared";
                out += root->children[0].get() == root->children[1].get() ? " same" : " two";
            }
            out += "; ";
        }
        for (int i = 0; i < 4; ++i) {
            bool is_new = false;
            Object* object = in.read_object(nullptr, is_new);
            out += describe(object, is_new) + "; ";
            if (is_new)
                owned.emplace_back(object);
        }
        out += "word " + std::to_string(in.read_int()) + "; ";
    } catch (const orvel::Exception& e) {
        // The failure without the buffer's description, which names its class.
        const std::string what = e.what();
        out += "threw " + what.substr(0, what.find(" ('")) + "; ";
    }
    return out + "state " + std::to_string(in.state()) + " at " + std::to_string(in.tell());
}

} // namespace

// Object references, factory references, lengths and blocks read from the
// buffer's memory leave what reading them through the buffer's block read
// leaves: for every length the input is cut to, over buffers that hold it
// all or hand it out a few bytes at a time, with and without exceptions.
TEST(StreamObjects, ReadsFromMemoryMatchReadsThroughTheBuffer)
{
    const std::string stored = mixed_object_stream();
    {
        UnbufferedBuf whole(stored);
        EXPECT_EQ(read_mixed(whole, 0),
                  "#0 new leaf 5 'alpha'; #1 new leaf 6 ''; again #0; null; node 1 children 2 2 leaf 40 "
                  "'shared' shared same; again #1; again #0; again #1; again #1; word 77; state 0 at " +
                      std::to_string(stored.size()));
    }
    for (std::size_t cut = 0; cut <= stored.size(); ++cut) {
        const std::string input = stored.substr(0, cut);
        for (std::uint32_t mask : {0u, Stream::failed}) {
            UnbufferedBuf reference_buf(input);
            const std::string expected = read_mixed(reference_buf, mask);
            std::stringbuf whole(input);
            EXPECT_EQ(read_mixed(whole, mask), expected) << cut;
            for (std::streamsize step : {1, 3, 4, 7, 12, 13, 64}) {
                TricklingBuf trickle(input, step, false);
                EXPECT_EQ(read_mixed(trickle, mask), expected) << cut << " step " << step;
            }
        }
    }
}

// An id first held aside (far beyond the ids read so far) stays in one
// place when the ids read later reach its range: replacing and removing its
// object there leaves no older record behind.
TEST(StreamObjects, AnIdHeldAsideIsReplacedAndRemovedInOnePlace)
{
    Registry2 registry;
    Leaf first;
    Leaf second;
    Leaf other;
    registry.add_object(&first, 8000, RefKind::object);
    for (std::uint32_t id = 2; id < 4300; ++id)
        registry.add_object(&other, id, RefKind::object);
    registry.add_object(&second, 8000, RefKind::object);
    {
        std::stringbuf buf(reference(8000));
        IStream in(&buf, &registry);
        EXPECT_EQ(in.read_object(), &second);
        EXPECT_EQ(in.state(), 0u);
    }
    registry.remove_object(8000);
    std::stringbuf buf(reference(8000) + new_name(leaf_name) + le32(12) + le32(2) + le32(31) + le32(0));
    IStream in(&buf, &registry);
    Object* read = in.read_object();
    EXPECT_EQ(in.state(), 0u);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read, &first);
    EXPECT_EQ(static_cast<Leaf*>(read)->value, 31);
    delete read;
}

// A reference to an object read before is 12 bytes; whatever follows it,
// even a word that could pass for a factory id, belongs to the next field.
// Likewise a repeated count block: the value after it is the caller's.
TEST(StreamObjects, RepeatedReferencesEndWhereTheyEnd)
{
    for (const std::uint32_t next : {0u, 1u, 2u, 3u, 0xFFFFFF01u, 77u}) {
        SCOPED_TRACE(next);
        Written w;
        Leaf leaf;
        leaf.value = 9;
        w.out.write_object(&leaf, leaf_name);
        w.out.write_object(&leaf, leaf_name);
        w.out.write_raw32(next);
        w.out.write_raw32(next);
        RefPtr<Leaf> shared(new Leaf);
        write_ptr_refs(w.out, shared);
        write_ptr_refs(w.out, shared);
        w.out.write_raw32(next);
        w.out.write_raw32(next);
        w.out.write_raw32(next);

        std::stringbuf buf(w.buf.str());
        IStream in(&buf);
        in.read_header();
        bool is_new = false;
        std::unique_ptr<Object> first(in.read_object(nullptr, is_new));
        EXPECT_TRUE(is_new);
        EXPECT_EQ(in.read_object(nullptr, is_new), first.get());
        EXPECT_FALSE(is_new);
        std::uint32_t word = 0;
        in.read_raw32(word);
        EXPECT_EQ(word, next);
        in.read_raw32(word);
        RefPtr<Leaf> a;
        RefPtr<Leaf> b;
        read_ptr_refs(in, a);
        read_ptr_refs(in, b);
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(a.refs(), b.refs());
        for (int i = 0; i < 3; ++i) {
            in.read_raw32(word);
            EXPECT_EQ(word, next);
        }
        EXPECT_EQ(in.state(), 0u);
        EXPECT_EQ(in.tell(), static_cast<std::int64_t>(w.buf.str().size()));
    }
}

// The pages of a table that was cleared or has gone serve the thread's next
// table: none of the objects they held may show through there, in any slot
// of any page, whether the next table is the same one cleared or a new one.
TEST(StreamObjects, PagesOfAnEarlierTableHoldNoneOfItsObjects)
{
    constexpr std::uint32_t page = 4096;
    constexpr std::uint32_t last = 5 * page; // more pages than a thread keeps
    Leaf old_leaf;
    Leaf new_leaf;
    for (bool same_registry : {true, false}) {
        auto first = std::make_unique<Registry2>();
        for (std::uint32_t id = 2; id < last; ++id)
            first->add_object(&old_leaf, id, RefKind::object);
        std::unique_ptr<Registry2> next;
        if (same_registry) {
            first->clear_objects();
            next = std::move(first);
        } else {
            first.reset();
            next = std::make_unique<Registry2>();
        }
        // Even ids only: every page is made again, its odd slots unused.
        for (std::uint32_t id = 2; id < last; id += 2)
            next->add_object(&new_leaf, id, RefKind::object);
        LogCapture log;
        for (std::uint32_t id = 3; id < last; id += 2) {
            const bool edge = id % page < 3 || id % page > page - 3;
            if (!edge && id % 61 != 1)
                continue;
            // An unknown id with a factory id this stream never read fails.
            std::stringbuf buf(reference(id) + le32(1));
            IStream in(&buf, next.get());
            EXPECT_EQ(in.read_object(), nullptr) << id;
            EXPECT_NE(in.state() & Stream::failed, 0u) << id;
        }
        std::stringbuf buf(reference(last - 2));
        IStream in(&buf, next.get());
        EXPECT_EQ(in.read_object(), &new_leaf);
    }
}
