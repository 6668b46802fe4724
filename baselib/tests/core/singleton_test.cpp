#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct VSlowObject
{
    static inline std::atomic<int> constructions{0};
    // The threads at the point of asking for the object, and how many of them a construction waits
    // for (0: none): the construction stays open until the others ask.
    static inline std::atomic<int> arrived{0};
    static inline std::atomic<int> awaited{0};
    VSlowObject()
    {
        ++constructions;
        EXPECT_TRUE(WaitUntil([] { return arrived.load() >= awaited.load(); })) << "the threads did not arrive";
    }
    bool IsLoaded() const { return true; }
};

struct VLoadableSet
{
    bool loaded = false;
    int value = 7;
    bool IsLoaded() const { return loaded; }
};

uint64_t ByteWiseFnv1a(const std::string& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes)
    {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

TEST(SingletonTest, ConcurrentFirstUseBuildsOneObject)
{
    std::vector<VSlowObject*> seen(8, nullptr);
    VSlowObject::arrived = 0;
    VSlowObject::awaited = static_cast<int>(seen.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            ++VSlowObject::arrived;
            seen[i] = &VSingleton<VSlowObject>::Instance();
        });
    for (std::thread& t : threads)
        t.join();
    VSlowObject::awaited = 0;
    for (VSlowObject* p : seen)
        EXPECT_EQ(p, seen.front());
    EXPECT_EQ(VSlowObject::constructions.load(), 1);
    EXPECT_EQ(&VSingleton<VSlowObject>::Instance(), seen.front());
}

TEST(SingletonTest, CheckInitialized)
{
    VLoadableSet& set = VSingleton<VLoadableSet>::Instance();
    try
    {
        VSingleton<VLoadableSet>::CheckInitialized(set);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_NE(text.find("Object "), std::string::npos) << text;
        EXPECT_NE(text.find("VLoadableSet is not initialaized. [singleton.h:"), std::string::npos) << text;
    }
    set.loaded = true;
    set.value = 11;
    VLoadableSet& checked = VSingleton<VLoadableSet>::CheckInitialized(VSingleton<VLoadableSet>::Instance());
    EXPECT_EQ(&checked, &set);
    EXPECT_EQ(checked.value, 11);
}

TEST(SingletonTest, AThreadInstanceReplacesTheProcessObjectOnItsThreadOnly)
{
    VLoadableSet& process = VSingleton<VLoadableSet>::ProcessObject();
    VLoadableSet outer;
    VLoadableSet inner;
    {
        const VThreadInstance<VLoadableSet> outerScope(outer);
        EXPECT_EQ(&VSingleton<VLoadableSet>::Instance(), &outer);
        VLoadableSet* seenElsewhere = nullptr;
        std::thread([&seenElsewhere] { seenElsewhere = &VSingleton<VLoadableSet>::Instance(); }).join();
        EXPECT_EQ(seenElsewhere, &process);
        {
            const VThreadInstance<VLoadableSet> innerScope(inner);
            EXPECT_EQ(&VSingleton<VLoadableSet>::Instance(), &inner);
            EXPECT_EQ(&VSingleton<VLoadableSet>::ProcessObject(), &process);
        }
        EXPECT_EQ(&VSingleton<VLoadableSet>::Instance(), &outer);
    }
    EXPECT_EQ(&VSingleton<VLoadableSet>::Instance(), &process);
}

TEST(SingletonTest, CapturedInstancesFollowTheWorkIntoAnotherThread)
{
    VLoadableSet set;
    VSlowObject* slowProcess = &VSingleton<VSlowObject>::ProcessObject();
    VSlowObject slow;
    VThreadInstances captured;
    {
        const VThreadInstance<VLoadableSet> setScope(set);
        const VThreadInstance<VSlowObject> slowScope(slow);
        captured = VThreadInstances::Capture();
    }
    EXPECT_EQ(&VSingleton<VLoadableSet>::Instance(), &VSingleton<VLoadableSet>::ProcessObject());

    VLoadableSet* setSeen = nullptr;
    VSlowObject* slowSeen = nullptr;
    VLoadableSet* setAfter = nullptr;
    VLoadableSet* setNested = nullptr;
    std::thread([&] {
        VLoadableSet own;
        const VThreadInstance<VLoadableSet> ownScope(own);
        {
            const VThreadInstances::VScope scope(captured);
            setSeen = &VSingleton<VLoadableSet>::Instance();
            slowSeen = &VSingleton<VSlowObject>::Instance();
            // A thread started from here gets the same objects again.
            const VThreadInstances again = VThreadInstances::Capture();
            std::thread([&] {
                const VThreadInstances::VScope nested(again);
                setNested = &VSingleton<VLoadableSet>::Instance();
            }).join();
        }
        // The thread's own object is back, not the process one.
        setAfter = &VSingleton<VLoadableSet>::Instance();
        EXPECT_EQ(setAfter, &own);
        EXPECT_EQ(&VSingleton<VSlowObject>::Instance(), slowProcess);
    }).join();
    EXPECT_EQ(setSeen, &set);
    EXPECT_EQ(slowSeen, &slow);
    EXPECT_EQ(setNested, &set);
}

TEST(HashWStringTest, KnownValues)
{
    struct Case
    {
        std::wstring text;
        uint64_t hash;
    };
    const Case cases[] = {
        {L"", 0xcbf29ce484222325ULL},
        {L"a", 0xaf63dc4c8601ec8cULL},
        {L"\x0410", 0xaf67cd4c86089f0fULL},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HashWString(c.text), c.hash);
        EXPECT_EQ(HashWString(c.text.c_str()), c.hash);
    }
}

TEST(HashWStringTest, UnitsNotBytes)
{
    // Below U+0100 the hash is the byte-wise FNV-1a of the characters as single bytes.
    EXPECT_EQ(HashWString(L"NORMA_KIND"), ByteWiseFnv1a("NORMA_KIND"));
    EXPECT_EQ(HashWString(L"\x00e9t\x00e9"), ByteWiseFnv1a("\xe9t\xe9"));
    // Above it, a whole 16-bit unit per step, unlike the UTF-16 bytes.
    EXPECT_NE(HashWString(L"\x0410"), ByteWiseFnv1a(std::string("\x10\x04", 2)));

    // Beyond the BMP: the surrogate pair, exactly as if the text held the two units.
    const std::wstring emoji(1, wchar_t(0x1F600));
    uint64_t pair = 0xcbf29ce484222325ULL;
    for (uint64_t unit : {0xD83DULL, 0xDE00ULL})
        pair = (pair ^ unit) * 0x100000001b3ULL;
    EXPECT_EQ(HashWString(emoji), pair);
    EXPECT_NE(HashWString(emoji), HashWString(std::wstring(1, wchar_t(0xF600))));
    // A NUL ends the C string.
    EXPECT_EQ(HashWString(L"ab\0cd"), HashWString(L"ab"));

    // Always the units of the stored UTF-16 form, out-of-range characters included.
    const std::wstring mixed = L"Ключ_A" + emoji + std::wstring(1, wchar_t(0x110000));
    uint64_t units = 0xcbf29ce484222325ULL;
    for (char16_t unit : WStringToUtf16(mixed))
        units = (units ^ unit) * 0x100000001b3ULL;
    EXPECT_EQ(HashWString(mixed), units);
    EXPECT_EQ(HashWString(mixed.c_str()), units);
}
