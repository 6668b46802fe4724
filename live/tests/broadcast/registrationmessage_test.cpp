#include "live/broadcast/registrationmessage.h"

#include <gtest/gtest.h>

TEST(RegistrationMessageTest, TextsExactly)
{
    EXPECT_EQ(MakeRegistrationMessage(L"/data/trips/ride.t6f"),
              L"<?xml version='1.0' encoding='UTF-8'?>\n<registrationInfo><t6f>/data/trips/ride.t6f</t6f>"
              L"</registrationInfo>\n");
    EXPECT_EQ(MakeSaveStatusMessage(L"/data/trips/ride.t6f", true),
              L"<?xml version='1.0' encoding='UTF-8'?><registrationInfo><t6f>/data/trips/ride.t6f</t6f>"
              L"<saveStatus>1</saveStatus></registrationInfo>");
    EXPECT_EQ(MakeSaveStatusMessage(L"/data/trips/ride.t6f", false),
              L"<?xml version='1.0' encoding='UTF-8'?><registrationInfo><t6f>/data/trips/ride.t6f</t6f>"
              L"<saveStatus>0</saveStatus></registrationInfo>");
}

TEST(RegistrationMessageTest, PathsAsCharacterData)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* written;
    } cases[] = {
        {L"D:\\trips\\x\\a.t6f", L"D:\\trips\\x\\a.t6f"},
        {L"/r&d/<new>/a.t6f", L"/r&amp;d/&lt;new&gt;/a.t6f"},
        {L"/data/Поездки/Лесная 1.t6f", L"/data/Поездки/Лесная 1.t6f"},
        {L"", L""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MakeRegistrationMessage(c.path), std::wstring(L"<?xml version='1.0' encoding='UTF-8'?>\n"
                                                                L"<registrationInfo><t6f>") +
                                                       c.written + L"</t6f></registrationInfo>\n");
        EXPECT_EQ(MakeSaveStatusMessage(c.path, true), std::wstring(L"<?xml version='1.0' encoding='UTF-8'?>"
                                                                    L"<registrationInfo><t6f>") +
                                                           c.written + L"</t6f><saveStatus>1</saveStatus>"
                                                                       L"</registrationInfo>");
    }
}
