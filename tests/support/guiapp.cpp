#include "testapp.h"

#include <QApplication>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment<QApplication>);

}  // namespace
