#include "orvel/OStream.h"
#include "orvel/RefPtr.h"
#include "orvel/SharedPtrIo.h"
#include "win/type_names.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace fixtures;

namespace {

// A node holding `leaves` named leaves: one outermost object whose gathered
// bytes grow with the count.
orvel::RefPtr<Node> gathering_node(int leaves, const std::string& prefix)
{
    orvel::RefPtr<Node> node(new Node);
    node->value = leaves;
    for (int i = 0; i < leaves; ++i) {
        orvel::RefPtr<Node> child(new Node);
        child->value = i;
        child->leaf.reset(new Leaf);
        child->leaf->value = i * 3;
        child->leaf->name = prefix + std::to_string(i);
        node->children.push_back(child);
    }
    return node;
}

std::string gathering_bytes(const orvel::RefPtr<Node>& root)
{
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    out.write_header();
    orvel::io::write_ptr_refs(out, root);
    EXPECT_TRUE(out.good());
    return buf.str();
}

// The same graph written on a thread of its own, whose streams have never
// gathered anything before.
std::string gathering_bytes_on_fresh_thread(const orvel::RefPtr<Node>& root)
{
    std::string bytes;
    std::thread([&] { bytes = gathering_bytes(root); }).join();
    return bytes;
}

} // namespace

// A stream takes over the gathering storage the thread's previous stream
// left: whatever that stream gathered must not show in the next one, a
// smaller or a larger one, nor in a stream made while another holds it.
TEST(OStreamGathering, StorageHandedOnLeavesNoTraceOfTheLastStream)
{
    const orvel::RefPtr<Node> large = gathering_node(3000, "large leaf ");
    const orvel::RefPtr<Node> small = gathering_node(3, "s");
    const orvel::RefPtr<Node> larger = gathering_node(6000, "larger leaf number ");
    const std::string small_alone = gathering_bytes_on_fresh_thread(small);
    const std::string large_alone = gathering_bytes_on_fresh_thread(large);
    const std::string larger_alone = gathering_bytes_on_fresh_thread(larger);
    ASSERT_GT(large_alone.size(), 60000u);

    EXPECT_EQ(gathering_bytes(large), large_alone);
    EXPECT_EQ(gathering_bytes(small), small_alone);
    EXPECT_EQ(gathering_bytes(larger), larger_alone);
    EXPECT_EQ(gathering_bytes(large), large_alone);

    // Two streams at once: the first holds the kept storage, the second
    // gathers in its own.
    std::stringbuf first_buf;
    orvel::io::OStream first(&first_buf);
    first.write_header();
    orvel::io::write_ptr_refs(first, large);
    EXPECT_EQ(gathering_bytes(small), small_alone);
    orvel::io::write_ptr_refs(first, small);
    std::stringbuf first_again_buf;
    orvel::io::OStream first_again(&first_again_buf);
    first_again.write_header();
    orvel::io::write_ptr_refs(first_again, large);
    orvel::io::write_ptr_refs(first_again, small);
    EXPECT_EQ(first_buf.str(), first_again_buf.str());
    for (const auto& root : {large, small, larger})
        unlink(root);
}

// The names a stream writes for classes are those the shared table gives,
// for every type asked, however many are asked in between.
TEST(OStreamGathering, StoredTypeNamesAreTheRegisteredOnes)
{
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    const char* node = out.stored_type_name(typeid(Node));
    const std::type_info* types[] = {&typeid(Leaf),  &typeid(int),     &typeid(long long),
                                     &typeid(Liar),  &typeid(Unknown), &typeid(std::string),
                                     &typeid(float), &typeid(Node)};
    for (int round = 0; round < 3; ++round) {
        for (const std::type_info* type : types)
            EXPECT_EQ(std::string(out.stored_type_name(*type)), platform::type_name(*type)) << type->name();
    }
    EXPECT_EQ(out.stored_type_name(typeid(Node)), node);
    EXPECT_EQ(std::string(node), platform::type_name(typeid(Node)));
}

// A stream gathered whole from before its header (as saved games are, to
// leave in one write) gives the bytes and positions of one that hands each
// outermost object on as it ends; seeking is refused while gathering.
TEST(OStreamGathering, WholeStreamGatheringWritesTheSameBytes)
{
    const orvel::RefPtr<Node> first = gathering_node(700, "first ");
    const orvel::RefPtr<Node> second = gathering_node(5, "second ");
    auto write_graph = [&](orvel::io::OStream& out, std::vector<std::int64_t>& positions) {
        out.write_header();
        positions.push_back(out.tell());
        orvel::io::write_ptr_refs(out, first);
        positions.push_back(out.tell());
        out.write_string("between");
        positions.push_back(out.tell());
        orvel::io::write_ptr_refs(out, second);
        orvel::io::write_ptr_refs(out, first); // a reference only
        positions.push_back(out.tell());
    };

    std::stringbuf plain_buf;
    std::vector<std::int64_t> plain_positions;
    {
        orvel::io::OStream plain(&plain_buf);
        write_graph(plain, plain_positions);
        EXPECT_TRUE(plain.good());
    }

    std::stringbuf whole_buf;
    std::vector<std::int64_t> whole_positions;
    {
        orvel::io::OStream whole(&whole_buf);
        whole.begin_gathering();
        write_graph(whole, whole_positions);
        EXPECT_TRUE(whole.gathering());
        EXPECT_EQ(whole.seek(0), -1);
        // Nothing reaches the buffer before the gathering ends.
        EXPECT_TRUE(whole_buf.str().empty());
        whole.end_gathering();
        EXPECT_FALSE(whole.gathering());
        EXPECT_TRUE(whole.good());
    }
    EXPECT_EQ(whole_positions, plain_positions);
    EXPECT_EQ(whole_buf.str(), plain_buf.str());
    unlink(first);
    unlink(second);
}

// Fixed-width values go straight into the gathering storage while it has
// room: the bytes, the growth past the room and the state rules are those of
// a stream that hands every value on at once.
TEST(OStreamGathering, GatheredValuesAreTheValuesWritten)
{
    auto write_values = [](orvel::io::OStream& out, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            out.write_raw8(static_cast<std::uint8_t>(i));
            out.write_raw16(static_cast<std::int16_t>(-i));
            out.write_raw32(static_cast<std::int32_t>(i * 65537));
            out.write_raw64(std::int64_t{i} << 40);
            out.write_float(float(i) / 3);
            out.write_bool(i % 3 == 0);
            out.write_string("v" + std::to_string(i));
            // Texts of every length up to 40, no two bytes of one alike
            // within 26, so a short run copied from the wrong place shows.
            std::string text(static_cast<std::size_t>(i % 41), ' ');
            for (std::size_t k = 0; k < text.size(); ++k)
                text[k] = static_cast<char>('a' + (k + static_cast<std::size_t>(i)) % 26);
            out.write_string(text);
        }
    };
    for (int rounds : {1, 7, 5000}) {
        std::stringbuf plain_buf;
        orvel::io::OStream plain(&plain_buf);
        write_values(plain, rounds);
        plain.set_state(orvel::io::Stream::failed);
        write_values(plain, 2);
        plain.set_state(orvel::io::Stream::skipped);
        write_values(plain, 1);

        std::stringbuf gathered_buf;
        orvel::io::OStream gathered(&gathered_buf);
        gathered.begin_gathering();
        write_values(gathered, rounds);
        // A failed stream writes nothing; bit 8 alone is still good.
        gathered.set_state(orvel::io::Stream::failed);
        write_values(gathered, 2);
        gathered.set_state(orvel::io::Stream::skipped);
        write_values(gathered, 1);
        EXPECT_TRUE(gathered_buf.str().empty());
        gathered.end_gathering();
        EXPECT_EQ(gathered.state(), orvel::io::Stream::skipped);
        EXPECT_EQ(gathered_buf.str(), plain_buf.str()) << rounds;
    }

    // Without a buffer a value fails the stream, gathering or not.
    orvel::io::OStream no_buffer(nullptr);
    no_buffer.clear_state();
    no_buffer.begin_gathering();
    no_buffer.set_state(0);
    no_buffer.write_raw32(std::int32_t{1});
    EXPECT_EQ(no_buffer.state(), orvel::io::Stream::no_buffer | orvel::io::Stream::failed);
    no_buffer.end_gathering();
}
