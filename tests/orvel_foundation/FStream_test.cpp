/*
 * Runs the object streams over real files: a graph of shared nodes goes out and comes back, a
 * missing file is opened, and an object of an unknown class is passed over. Output streams are
 * closed or destroyed before their file is read. The last argument of IFStream decides how
 * failures show: with 13 a missing file throws, with 0 it is only recorded in the state.
 */
#include "orvel/Exception.h"
#include "orvel/FStream.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace orvel::io;
using namespace fixtures;
using orvel::RefPtr;

namespace {

std::string temp_file(const char* name)
{
    // The process id keeps simultaneous runs from sharing a file.
    return std::string(::testing::TempDir()) + "orvel_fstream_" + std::to_string(::getpid()) + "_" + name;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FStream, GraphWrittenToAFileReadsBackWithItsSharing)
{
    const std::string path = temp_file("graph.dat");
    auto leaf = boost::shared_ptr<Leaf>(new Leaf);
    leaf->value = 7;
    leaf->name = "leaf";
    RefPtr<Node> root(new Node);
    RefPtr<Node> child(new Node);
    root->value = 1;
    child->value = 2;
    // The list holds the same child twice and root itself, and child points back to root, so
    // reading has to rebuild both sharing and cycles.
    root->children = {child, child, root};
    child->children = {root};
    root->leaf = leaf;
    child->leaf = leaf;
    {
        OFStream out(path.c_str());
        write_ptr_refs(out, root);
        out.write_wstring(std::wstring(L"done"));
        // Closing comes before the state check, so the check covers the closing too.
        out.close();
        EXPECT_EQ(out.state(), 0u);
    }
    // The nodes hold counted pointers to one another, a cycle that counting alone does not free.
    // Both the written and the read graph therefore go through unlink.
    unlink(root);
    // The file starts with the 17 characters of the stream's name and a four-byte little-endian 2,
    // which makes 21 bytes.
    EXPECT_EQ(contents(path).substr(0, 21), std::string("orvel::io::Stream") + le32(2));

    RefPtr<Node> read;
    std::wstring tail;
    {
        IFStream in(path.c_str(), 1, 13);
        ASSERT_TRUE(in.is_open());
        read_ptr_refs(in, read);
        in.read_wstring(tail);
        EXPECT_EQ(in.state(), 0u);
    }
    EXPECT_EQ(tail, L"done");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->children.size(), 3u);
    EXPECT_EQ(read->children[0].get(), read->children[1].get());
    // Equal addresses are not enough: both handles must also share one count, or the node would be
    // freed twice.
    EXPECT_EQ(read->children[0].refs(), read->children[1].refs());
    EXPECT_EQ(read->children[2].get(), read.get());
    EXPECT_EQ(read->children[0]->children[0].get(), read.get());
    EXPECT_EQ(read->leaf.get(), read->children[0]->leaf.get());
    EXPECT_EQ(read->leaf->name, "leaf");
    unlink(read);
    std::remove(path.c_str());
}

TEST(FStream, MissingFileFailsWithItsPath)
{
    const std::string path = temp_file("missing.dat");
    IFStream quiet(path.c_str(), 1, 0);
    EXPECT_FALSE(quiet.is_open());
    EXPECT_TRUE(quiet.has_failed());
    try {
        IFStream strict(path.c_str(), 1, 13);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        // The path appears in the form that ErrorInfo gives to a context, in quotes and brackets.
        EXPECT_NE(std::string(failure.what()).find("('" + path + "')"), std::string::npos) << failure.what();
    }
}

TEST(FStream, FileBufferAddsNoDescription)
{
    const std::string path = temp_file("empty.dat");
    { OFStream out(path.c_str()); }
    IFStream in(path.c_str(), 1, 0);
    try {
        in.throw_failure_(nullptr);
    } catch (const Failure& failure) {
        // Nothing was added to the failure, so its default text remains.
        EXPECT_STREQ(failure.what(), "i/o error");
    }
    std::remove(path.c_str());
}

TEST(FStream, UnknownClassInAFileIsSkippedUnderMaskZero)
{
    const std::string path = temp_file("unknown.dat");
    {
        OFStream out(path.c_str());
        Unknown unknown;
        out.write_object(&unknown, "class fixtures::Unknown");
        // This value follows the unknown object, so reading 99 back shows that the reader resumed
        // exactly behind the skipped data.
        out.write_raw32(std::int32_t{99});
    }
    IFStream in(path.c_str(), 1, 0);
    EXPECT_EQ(in.read_object(), nullptr);
    std::int32_t after = 0;
    in.read_raw32(after);
    EXPECT_EQ(after, 99);
    // The comparison is exact: skipped must be the only state reported.
    EXPECT_EQ(in.state(), Stream::skipped);
    std::remove(path.c_str());
}
