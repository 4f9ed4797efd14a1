#include "platform/ui/detached_process.h"

#include "platform/system_call_faults.h"

#include <gtest/gtest.h>

namespace {

// Linux releases a descriptor even when close reports EINTR; closing it again could
// close one another thread has just been given.
TEST(DetachedProcess, ClosesEachDescriptorOnceWhenCloseIsInterrupted) {
    system_call_faults::CloseInterrupted interrupted;
    EXPECT_TRUE(platform::startDetached("/bin/true", {}));
    EXPECT_EQ(interrupted.repeatedCloses(), 0);
}

} // namespace
