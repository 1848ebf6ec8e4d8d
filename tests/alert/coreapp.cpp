#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// Buses, processes and timers need one application object and its event loop.
class CoreApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "alert_tests";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApp;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new CoreApplication);

}  // namespace
