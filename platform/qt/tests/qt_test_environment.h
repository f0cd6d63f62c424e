#pragma once
// The one QtApplication of a Qt test executable, made before the first test and
// gone after the last. Including this header is enough.
#include "platform/qt/qt_application.h"

#include <gtest/gtest.h>

#include <memory>

namespace yc::qttest {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QtApplication>(); }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QtApplication> application_;
};

inline ::testing::Environment* const registeredQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace yc::qttest
