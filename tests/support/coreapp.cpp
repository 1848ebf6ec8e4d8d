/*
 * Registers one QCoreApplication environment, living for the whole test program.
 */
#include "testapp.h"

#include <QCoreApplication>

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment<QCoreApplication>);

}  // namespace
