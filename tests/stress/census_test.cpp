#include "tests/stress/census.h"

#include <gmock/gmock.h>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <future>

#include "tests/support/child_process.h"

namespace stress {
namespace {

namespace ipc = boost::interprocess;
using testing::AllOf;
using testing::HasSubstr;

// A measure that the system only pretends to offer would let every leak pass.
TEST(Census, SeesAThreadAHandleAViewAndHeapMemory) {
    const std::string name = "census" + std::to_string(test::current_process_id());
    ipc::shared_memory_object::remove(name.c_str());
    const Census before = Census::take();

    ipc::shared_memory_object object(ipc::create_only, name.c_str(), ipc::read_write);
    object.truncate(16);
    const ipc::mapped_region view(object, ipc::read_write);
    EXPECT_THAT(Census::take().excess_over(before, {.heap_bytes = 50000}),
                AllOf(HasSubstr("handles"), HasSubstr("views"), testing::Not(HasSubstr("heap"))));
    ipc::shared_memory_object::remove(name.c_str());

    const std::string block(100000, 'x');
    EXPECT_THAT(std::async(std::launch::async, Census::take).get().excess_over(before, {.heap_bytes = 50000}),
                AllOf(HasSubstr("threads"), HasSubstr("heap")));
}

}  // namespace
}  // namespace stress
