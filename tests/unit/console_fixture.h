// Fresh standard streams over a fresh fake system for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/text_stream.h"
#include "platform/fake_system.h"

class console_test : public ::testing::Test {
protected:
    void SetUp() override {
        reset_fake_system();
        set_up_standard_streams();
    }
    void TearDown() override { flush_standard_streams(); }

    // What handle 1 or 2 has received once the program's normal end has run.
    static std::string flushed_output(int handle) {
        flush_standard_streams();
        return fake_system().output[handle];
    }
};
