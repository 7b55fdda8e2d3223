// The LAN file transfer's pieces that need no far station: base64 with its decoding
// rules, the plain-name check, and the one-entry zip read back by python3's zipfile and
// refused when it holds more than one entry or unpacks past the caps.
#include "network/xfer_transfer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using qxtest::readFile;
using qxtest::TempDir;
using qxtest::writeFile;

// The fixed seed makes the bytes the same on every run, so a failure can be repeated.
std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = char(gen());
    return out;
}

// The script is wrapped in single quotes for the shell, so it must hold none itself; its Python
// strings use double quotes. A failed assert or an exception in the script gives a nonzero result.
int python(const std::string& script)
{
    const std::string command = "python3 -c '" + script + "'";
    return std::system(command.c_str());
}

TEST(Xfer, Base64FollowsTheDecodingRules)
{
    // Lengths 0 to 7 meet each remainder of 3, and so each form of padding: n = 4 gives (4 + 2) /
    // 3 * 4 = 8 characters.
    for (size_t n = 0; n < 8; ++n) {
        const std::string data = randomBytes(n, unsigned(n));
        const std::string text = XFER_encodeBase64(reinterpret_cast<const unsigned char*>(data.data()), n);
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(XFER_decodeBase64(text), data) << n;
    }
    // Characters outside the alphabet are skipped wherever they stand, while a '=' in the first or
    // second place of a group yields nothing.
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"QUJD", "ABC"},   {"QUI=", "AB"},       {"QQ==", "A"},      {"Q\nU J\tD", "ABC"},
        {"=QUJ", ""},      {"Q=UJ", ""},         {"QUJDQQ", "ABC"}, // a short last group yields nothing
        {"*QU!JD*", "ABC"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XFER_decodeBase64(std::string(c.text)), c.bytes) << c.text;

    char buffer[16];
    // Filled with 'x' first, so that a zero in the last byte can only come from the encoder.
    std::memset(buffer, 'x', sizeof buffer);
    const unsigned char abc[] = {'A', 'B', 'C'};
    XFER_encodeBase64(buffer, abc, 3, sizeof buffer);
    EXPECT_STREQ(buffer, "QUJD");
    EXPECT_EQ(buffer[15], 0); // zero-filled to the end
}

TEST(Xfer, OnlyPlainNamesPass)
{
    for (const char* good : {"RUN.qx4", "mult-2_a.NOT", "a"})
        EXPECT_TRUE(XFER_isPlainName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.qx4", "/etc/x.qx4", "a/b.qx4", "a\\b.qx4", "a b.qx4", "x\n.qx4"})
        EXPECT_FALSE(XFER_isPlainName(bad)) << bad;
}

TEST(Xfer, ZipTravelsOneEntryAndIsReadBack)
{
    TempDir dir;
    // The random part hardly compresses and the run of 'A' does, so one entry of 8000 bytes tries
    // both.
    const std::string data = randomBytes(5000, 7) + std::string(3000, 'A');
    writeFile(dir.file("RUN.qx4"), data);
    const std::string zip = XFER_makeTempFile();
    ASSERT_FALSE(zip.empty());
    EXPECT_NE(zip.find("/QX_"), std::string::npos);
    // An empty string means success here; a failure returns its message.
    EXPECT_EQ(XFER_zipFile(zip, dir.file("RUN.qx4"), "RUN.qx4"), "");
    // A reader that is not ours agrees.
    EXPECT_EQ(python("import zipfile,sys; z=zipfile.ZipFile(\"" + zip +
                     "\"); assert z.testzip() is None; assert z.namelist()==[\"RUN.qx4\"]; "
                     "assert z.read(\"RUN.qx4\")==open(\"" + dir.file("RUN.qx4") + "\",\"rb\").read()"),
              0);
    EXPECT_EQ(XFER_unzipOnlyEntry(zip, dir.file("copy.qx4")), "");
    EXPECT_EQ(readFile(dir.file("copy.qx4")), data);
    // The zip was not created in dir, so the test removes it itself.
    std::remove(zip.c_str());

    EXPECT_NE(XFER_zipFile(dir.file("x.zip"), dir.file("missing.qx4"), "missing.qx4"), "");
    // RUN.qx4 exists but is no archive; rfind from position 0 makes this a test of how the message
    // begins.
    EXPECT_EQ(XFER_unzipOnlyEntry(dir.file("RUN.qx4"), dir.file("y")).rfind("Unzip: can't open file", 0), 0u);
}

TEST(Xfer, HostileArchivesAreRefused)
{
    TempDir dir;
    const std::string two = dir.file("two.zip"), bomb = dir.file("bomb.zip");
    // An ASSERT, since without both archives the refusals below would pass for the wrong reason.
    // The second holds 20 MiB of zeros, which deflate to a small file.
    ASSERT_EQ(python("import zipfile; z=zipfile.ZipFile(\"" + two +
                     "\",\"w\",zipfile.ZIP_DEFLATED); z.writestr(\"a.qx4\",\"1\"); z.writestr(\"../b.qx4\",\"2\"); "
                     "z.close(); z=zipfile.ZipFile(\"" + bomb +
                     "\",\"w\",zipfile.ZIP_DEFLATED); z.writestr(\"c.qx4\",bytes(20*1024*1024)); z.close()"),
              0);
    EXPECT_NE(XFER_unzipOnlyEntry(two, dir.file("out.qx4")), "");
    EXPECT_NE(XFER_unzipOnlyEntry(bomb, dir.file("out.qx4")), "");
    // A refusal must leave no unpacked bytes, neither under the final name nor under the .part
    // name.
    EXPECT_EQ(readFile(dir.file("out.qx4")), "");
    EXPECT_EQ(readFile(dir.file("out.qx4.part")), "");
}

TEST(Xfer, RegistryHoldsOneUploadPerPeer)
{
    // The registry outlives a single test, so it is emptied first.
    XFER_init();
    int a = 0, b = 0;
    EXPECT_EQ(XFER_register("MULT", &a), 1);
    // The refused second call must leave the first pointer in place, which the next line checks.
    EXPECT_EQ(XFER_register("MULT", &b), 0);
    EXPECT_EQ(XFER_find("MULT"), &a);
    XFER_unregister("MULT");
    EXPECT_EQ(XFER_find("MULT"), nullptr);
    XFER_register("S2", &b);
    // S2 is still registered here, so the count of 0 shows that init drops live entries.
    XFER_init();
    EXPECT_EQ(XFER_count(), 0);
}

} // namespace
