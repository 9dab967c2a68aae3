// Hooks: an unfilled one does nothing and answers R{}; a filled one forwards its arguments.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Hook.h"

using platform::Hook;

TEST(Hook, UnfilledDoesNothingAndAnswersTheDefault) {
    Hook<void(int)> act;
    Hook<bool(int)> ask;
    Hook<float()> amount;
    Hook<std::shared_ptr<int>()> find;
    EXPECT_FALSE(act.filled());
    act(3);
    EXPECT_FALSE(ask(3));
    EXPECT_EQ(amount(), 0.0f);
    EXPECT_EQ(find(), nullptr);
}

TEST(Hook, FilledForwardsArgumentsAndAnswers) {
    Hook<bool(int, std::string&)> hook;
    int seen = 0;
    hook.Fill([&](int n, std::string& s) {
        seen = n;
        s += "!";
        return n > 1;
    });
    std::string text = "hi";
    EXPECT_TRUE(hook.filled());
    EXPECT_TRUE(hook(2, text));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(text, "hi!");  // a reference argument reaches the filled function as the same object
    EXPECT_FALSE(hook(1, text));

    hook.Clear();
    EXPECT_FALSE(hook.filled());
    EXPECT_FALSE(hook(5, text));
    EXPECT_EQ(seen, 1);
}
