#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvel::io;
using namespace fixtures;
using orvel::RefPtr;

namespace {

// A graph with sharing and cycles: root -> a, b; a -> b, root; b -> b;
// a and b share one boost-held leaf, root has its own.
RefPtr<Node> make_graph()
{
    RefPtr<Node> root(new Node);
    RefPtr<Node> a(new Node);
    RefPtr<Node> b(new Node);
    root->value = 1;
    a->value = 2;
    b->value = 3;
    root->children = {a, b};
    a->children = {b, root};
    b->children = {b};
    auto shared_leaf = boost::shared_ptr<Leaf>(new Leaf);
    shared_leaf->value = 40;
    shared_leaf->name = "shared";
    a->leaf = shared_leaf;
    b->leaf = shared_leaf;
    root->leaf.reset(new Leaf);
    root->leaf->value = 10;
    return root;
}

std::string write_graph(const RefPtr<Node>& root, bool twice = false)
{
    std::stringbuf buf;
    OStream out(&buf);
    out.set_exceptions(Stream::no_buffer | Stream::failed | Stream::skipped);
    out.write_header();
    write_ptr_refs(out, root);
    if (twice)
        write_ptr_refs(out, root);
    return buf.str();
}

} // namespace

TEST(SharedPtrIo, GraphKeepsSharingAndCycles)
{
    RefPtr<Node> original = make_graph();
    const std::string bytes = write_graph(original, true);
    unlink(original);

    std::stringbuf buf(bytes);
    RefPtr<Node> root;
    RefPtr<Node> root_again;
    boost::shared_ptr<Leaf> keep_leaf;
    {
        IStream in(&buf);
        in.set_exceptions(Stream::no_buffer | Stream::failed | Stream::skipped);
        in.read_header();
        read_ptr_refs(in, root);
        read_ptr_refs(in, root_again);
        ASSERT_EQ(in.state(), 0u);
    }
    ASSERT_TRUE(root);
    EXPECT_EQ(root.get(), root_again.get());
    EXPECT_EQ(root.refs(), root_again.refs());
    ASSERT_EQ(root->children.size(), 2u);
    Node* a = root->children[0].get();
    Node* b = root->children[1].get();
    EXPECT_EQ(a->value, 2);
    EXPECT_EQ(b->value, 3);
    EXPECT_EQ(a->children[0].get(), b);
    EXPECT_EQ(a->children[0].refs(), root->children[1].refs());
    EXPECT_EQ(a->children[1].get(), root.get());
    EXPECT_EQ(b->children[0].get(), b);
    // Holders: root_again, root, a's back reference.
    EXPECT_EQ(root.use_count(), 3);
    ASSERT_TRUE(a->leaf);
    EXPECT_EQ(a->leaf.get(), b->leaf.get());
    EXPECT_EQ(a->leaf->name, "shared");
    EXPECT_NE(root->leaf.get(), a->leaf.get());
    EXPECT_EQ(root->leaf->value, 10);
    // The leaf outlives the stream through its boost::shared_ptr owners.
    keep_leaf = a->leaf;
    EXPECT_EQ(keep_leaf.use_count(), 3);
    unlink(root);
    root_again.release();
    root.release();
    EXPECT_EQ(keep_leaf->value, 40);
    EXPECT_TRUE(keep_leaf.unique());
}

TEST(SharedPtrIo, CountBlockIsStoredAsZeroUnderLong)
{
    RefPtr<Node> node(new Node);
    RefPtr<Node> copy = node;
    std::stringbuf buf;
    OStream out(&buf);
    out.write_header();
    write_ptr_refs(out, node);
    write_ptr_refs(out, copy);
    EXPECT_EQ(node.use_count(), 2);
    const std::string body = buf.str().substr(21);
    const std::string object_block = le32(0) + le32(0) + le32(0) + le32(0xFFFFFF01) + le32(0) + le32(0) +
                                     le32(0xFFFFFF01) + le32(0) + le32(0);
    const std::string name = node_name;
    const std::string expected = le32(0xFFFFFF01) + le32(2) + le32(0) + le32(0) + le32(name.size()) + name +
                                 le32(object_block.size()) + object_block + le32(0xFFFFFF01) + le32(3) +
                                 le32(0) + le32(0) + le32(4) + "long" + le32(4) + le32(0) + le32(0xFFFFFF01) +
                                 le32(2) + le32(0) + le32(0xFFFFFF01) + le32(3) + le32(0);
    EXPECT_EQ(body, expected);
}

TEST(SharedPtrIo, BrokenSharingFailsWithoutDoubleOwnership)
{
    // Hand-made streams: a second count block for an object already held,
    // and a block that belongs to another object. Under ASan any double
    // delete or leak shows here.
    const std::string name = node_name;
    auto node_body = [](std::int32_t value) {
        return le32(0) + le32(value) + le32(0) + le32(0xFFFFFF01) + le32(0) + le32(0) + le32(0xFFFFFF01) +
               le32(0) + le32(0);
    };
    auto ref = [](std::uint32_t id) { return le32(0xFFFFFF01) + le32(id) + le32(0); };
    const std::string first = ref(2) + le32(0) + le32(name.size()) + name + le32(36) + node_body(1) + ref(3) +
                              le32(0) + le32(4) + "long" + le32(4) + le32(0);
    const std::string cases[] = {
        // the object again with a new block
        first + ref(2) + ref(4) + le32(2) + le32(4) + le32(0),
        // a new object with the first object's block
        first + ref(5) + le32(1) + le32(36) + node_body(2) + ref(3),
        // a count block referenced as an object
        first + ref(3),
        // a block whose size is not 4
        ref(2) + le32(0) + le32(name.size()) + name + le32(36) + node_body(1) + ref(3) + le32(0) + le32(4) +
            "long" + le32(400) + std::string(400, 'x'),
    };
    for (const std::string& body : cases) {
        std::stringbuf buf(std::string("orvel::io::Stream") + le32(2) + body);
        IStream in(&buf);
        in.read_header();
        RefPtr<Node> one;
        RefPtr<Node> two;
        read_ptr_refs(in, one);
        read_ptr_refs(in, two);
        EXPECT_TRUE(in.has_failed());
    }
}

TEST(SharedPtrIo, KeepAliveHoldsEachObjectOnce)
{
    std::stringbuf buf;
    IStream in(&buf);
    auto leaf = boost::shared_ptr<Leaf>(new Leaf);
    in.keep_alive(leaf);
    in.keep_alive(leaf);
    EXPECT_EQ(in.shared_objects().size(), 1u);
    EXPECT_EQ(leaf.use_count(), 2);
}

TEST(SharedPtrIo, StoredCountsAreNotTrusted)
{
    RefPtr<Node> root(new Node);
    root->children = {root};
    std::string bytes = write_graph(root);
    unlink(root);
    // Every stored count becomes -5: a reader that took it would delete the
    // node while it is still held.
    const std::string stored = std::string("long") + le32(4) + le32(0);
    for (std::size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1))
        bytes.replace(at + 8, 4, le32(0xFFFFFFFB));
    std::stringbuf buf(bytes);
    RefPtr<Node> read;
    {
        IStream in(&buf);
        in.read_header();
        read_ptr_refs(in, read);
        EXPECT_EQ(in.state(), 0u);
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->children[0].get(), read.get());
    EXPECT_EQ(read.use_count(), 2);
    unlink(read);
}

TEST(SharedPtrIo, FailureInsideACycleFreesEachObjectOnce)
{
    // a -> b -> a, and b's leaf is cut off: b's read throws, b goes, and with
    // it the only holder of a, which is being read further up.
    RefPtr<Node> a(new Node);
    RefPtr<Node> b(new Node);
    a->children = {b};
    b->children = {a};
    b->leaf.reset(new Leaf);
    std::string bytes = write_graph(a);
    unlink(a);
    bytes.resize(bytes.find(leaf_name) + std::strlen(leaf_name) + 2);
    std::stringbuf buf(bytes);
    IStream in(&buf);
    in.set_exceptions(Stream::no_buffer | Stream::failed | Stream::skipped);
    in.read_header();
    RefPtr<Node> read;
    EXPECT_THROW(read_ptr_refs(in, read), Failure);
    EXPECT_FALSE(read);
}

namespace {

// Holders of Shape read objects of several classes. Shape's stream-object
// part is a virtual base, so where it sits relative to the Shape part
// differs from class to class.
struct Shape : virtual Object
{
    std::int32_t value = 0;
    void write(OStream& s) const override { s.write_raw32(value); }
    void read(IStream& s) override { s.read_raw32(value); }
};

struct Square : Shape
{
    std::int32_t side = 0;
};

struct Circle : Shape
{
    double radius[3] = {};
};

// A stream object that is no Shape.
struct Label : Object
{
    void write(OStream& s) const override { s.write_raw32(std::int32_t{0}); }
    void read(IStream& s) override
    {
        std::int32_t v = 0;
        s.read_raw32(v);
    }
};

orvel::Factory<Square> square_factory("struct Square");
orvel::Factory<Circle> circle_factory("struct Circle");
orvel::Factory<Label> label_factory("struct Label");
platform::TypeNameRegistration<Square> square_type("struct Square");
platform::TypeNameRegistration<Circle> circle_type("struct Circle");
platform::TypeNameRegistration<Label> label_type("struct Label");

// Two stream-object parts in one object.
struct Front : Object
{
    void write(OStream&) const override {}
    void read(IStream&) override {}
};
struct Back : Object
{
    std::int32_t padding = 0;
    void write(OStream&) const override {}
    void read(IStream&) override {}
};
struct Both : Back, Front
{
};

} // namespace

// Each object read through a holder of Shape is the Shape part of the object
// read, whichever classes came before it; an object of another class is
// refused. The stream writes a run of objects, each one held through its own
// count block, and they are read back in streams of their own and in one.
TEST(SharedPtrIo, SharedReferencesTakeTheHoldersPartOfEachClass)
{
    const std::vector<std::string> runs = {"SCSSCCS", "CSLSC", "LCS", "SLS", "CCLC"};
    for (const std::string& run : runs) {
        std::vector<RefPtr<Object>> written;
        std::stringbuf buf;
        {
            OStream out(&buf);
            out.write_header();
            for (std::size_t i = 0; i < run.size(); ++i) {
                Object* object = run[i] == 'S'   ? static_cast<Object*>(new Square)
                                 : run[i] == 'C' ? static_cast<Object*>(new Circle)
                                                 : static_cast<Object*>(new Label);
                if (auto* shape = dynamic_cast<Shape*>(object))
                    shape->value = std::int32_t(100 + i);
                written.emplace_back(object);
                write_ptr_refs(out, written.back());
            }
        }
        IStream in(&buf);
        in.read_header();
        for (std::size_t i = 0; i < run.size(); ++i) {
            SCOPED_TRACE(run + " at " + std::to_string(i));
            RefPtr<Shape> read;
            read_ptr_refs(in, read);
            if (run[i] == 'L') {
                EXPECT_FALSE(read);
                EXPECT_TRUE(in.has_failed());
                break;
            }
            ASSERT_TRUE(read);
            EXPECT_EQ(in.state(), 0u);
            EXPECT_EQ(read->value, std::int32_t(100 + i));
            EXPECT_EQ(read.get(), dynamic_cast<Shape*>(static_cast<Object*>(read.get())));
            if (run[i] == 'S')
                EXPECT_NE(dynamic_cast<Square*>(read.get()), nullptr);
            else
                EXPECT_NE(dynamic_cast<Circle*>(read.get()), nullptr);
        }
    }
}

// The cast keeps apart the two stream-object parts of one object: each leads
// to the same part of the class asked for.
TEST(SharedPtrIo, StreamCastTellsTheObjectPartsOfOneClassApart)
{
    Both both;
    Object* from_front = static_cast<Front*>(&both);
    Object* from_back = static_cast<Back*>(&both);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(detail::stream_cast<Front>(from_back), static_cast<Front*>(&both));
        EXPECT_EQ(detail::stream_cast<Front>(from_front), static_cast<Front*>(&both));
        EXPECT_EQ(detail::stream_cast<Back>(from_front), static_cast<Back*>(&both));
        EXPECT_EQ(detail::stream_cast<Back>(from_back), static_cast<Back*>(&both));
        EXPECT_EQ(detail::stream_cast<Shape>(from_front), nullptr);
        EXPECT_EQ(detail::stream_cast<Front>(nullptr), nullptr);
    }
}

namespace {

// Counts the instances alive, to see each one deleted once.
struct Tracked : Object
{
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    void write(OStream& s) const override { s.write_raw32(std::int32_t{0}); }
    void read(IStream& s) override
    {
        std::int32_t v = 0;
        s.read_raw32(v);
    }
};

orvel::Factory<Tracked> tracked_factory("struct Tracked");
platform::TypeNameRegistration<Tracked> tracked_type("struct Tracked");

} // namespace

// An object read once through a boost::shared_ptr and once through the
// engine's pointer, in either order, belongs to the boost::shared_ptr: it is
// deleted once, when the last boost::shared_ptr lets go, whenever the engine
// pointer and the stream let go.
TEST(SharedPtrIo, AnObjectHeldThroughBothPointersIsDeletedOnce)
{
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_header();
        auto object = boost::shared_ptr<Tracked>(new Tracked);
        write_shared_ptr(out, object);
        write_shared_ptr(out, object);
    }
    ASSERT_EQ(Tracked::alive, 0);
    for (const bool boost_first : {true, false}) {
        for (const bool engine_kept : {false, true}) {
            SCOPED_TRACE(std::string(boost_first ? "boost first" : "engine first") +
                         (engine_kept ? ", engine pointer kept" : ""));
            std::stringbuf in_buf(buf.str());
            boost::shared_ptr<Tracked> shared;
            RefPtr<Tracked> engine;
            {
                IStream in(&in_buf);
                in.read_header();
                if (boost_first) {
                    read_shared_ptr(in, shared);
                    read_ptr_refs(in, engine);
                } else {
                    read_ptr_refs(in, engine);
                    read_shared_ptr(in, shared);
                }
                EXPECT_EQ(in.state(), 0u);
                ASSERT_TRUE(shared);
                EXPECT_EQ(engine.get(), shared.get());
            }
            EXPECT_EQ(Tracked::alive, 1);
            if (!engine_kept)
                engine.release();
            EXPECT_EQ(Tracked::alive, 1);
            shared.reset();
            EXPECT_EQ(Tracked::alive, 0);
            // The engine pointer that outlived the object only gives its
            // counts back.
            engine.release();
            EXPECT_EQ(Tracked::alive, 0);
        }
    }
}

// Writing keeps each boost-held object alive for the rest of the stream,
// so that a new object cannot take the address of one written already and
// be written as a mere reference to it; the table answers for it by address
// and gives every meeting of the object the same count block.
TEST(SharedPtrIo, WrittenObjectsAreHeldAndShareOneBlockForTheStream)
{
    std::stringbuf buf;
    const void* address = nullptr;
    {
        OStream out(&buf);
        out.write_header();
        std::vector<const void*> addresses;
        for (int i = 0; i < 300; ++i) {
            auto object = boost::shared_ptr<Tracked>(new Tracked);
            write_shared_ptr(out, object);
            addresses.push_back(object.get());
            if (i == 150) {
                address = object.get();
                write_shared_ptr(out, object); // references only
            }
        }
        EXPECT_EQ(Tracked::alive, 300);
        std::sort(addresses.begin(), addresses.end());
        EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());

        stream::BoostRegistry& table = out.boost_registry();
        boost::shared_ptr<void> shared = table.find_shared(address);
        EXPECT_EQ(shared.get(), address);
        const stream::RefHold hold = table.find_ptr(address);
        ASSERT_NE(hold.refs, nullptr);
        EXPECT_EQ(hold.refs->object_address(), address);
        EXPECT_EQ(table.find_ptr(&buf).refs, nullptr);
        EXPECT_FALSE(table.find_shared(&buf));
    }
    EXPECT_EQ(Tracked::alive, 0);

    // Read back: 300 objects, the repeated one shared.
    std::stringbuf in_buf(buf.str());
    std::vector<boost::shared_ptr<Tracked>> back(301);
    {
        IStream in(&in_buf);
        in.read_header();
        for (auto& object : back)
            read_shared_ptr(in, object);
        EXPECT_EQ(in.state(), 0u);
    }
    EXPECT_EQ(Tracked::alive, 300);
    EXPECT_EQ(back[150].get(), back[151].get());
    EXPECT_EQ(back[150].use_count(), 2);
    back.clear();
    EXPECT_EQ(Tracked::alive, 0);
}

// An object held through a boost::shared_ptr is written exactly as one held
// through the engine's pointer: object, count block, then references only,
// and all of it anew after the registry forgets what it wrote.
TEST(SharedPtrIo, BoostHeldObjectsAreFramedAsEngineHeldOnes)
{
    auto write = [](auto&& write_both) {
        std::stringbuf buf;
        OStream out(&buf);
        out.write_header();
        write_both(out);
        write_both(out);
        out.default_registry().clear_objects();
        write_both(out);
        write_both(out);
        EXPECT_TRUE(out.good());
        return buf.str();
    };
    RefPtr<Leaf> engine_a(new Leaf);
    RefPtr<Leaf> engine_b(new Leaf);
    auto boost_a = boost::shared_ptr<Leaf>(new Leaf);
    auto boost_b = boost::shared_ptr<Leaf>(new Leaf);
    for (Leaf* leaf : {engine_a.get(), boost_a.get()})
        leaf->value = 1;
    for (Leaf* leaf : {engine_b.get(), boost_b.get()})
        leaf->name = "b";
    const std::string engine = write([&](OStream& out) {
        write_ptr_refs(out, engine_a);
        write_ptr_refs(out, engine_b);
    });
    const std::string boost = write([&](OStream& out) {
        write_shared_ptr(out, boost_a);
        write_shared_ptr(out, boost_b);
    });
    EXPECT_EQ(boost, engine);
}
