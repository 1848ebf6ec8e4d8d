#pragma once

#include <gtest/gtest.h>

#include <memory>

// One application object of kind TApp for the whole test program: widgets, buses, processes
// and timers need it and its event loop.
template <typename TApp>
class TApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tavrel_tests";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<TApp>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<TApp> FApp;
};
