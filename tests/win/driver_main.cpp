// The driver's entry: GoogleTest's own, but for how a failed check is reported. The
// default printer also hands every failure to OutputDebugStringA, which raises a debug
// exception and catches it inside kernel32. Under the user-mode emulator 32-bit Wine
// breaks down in that unwinding (the continuation runs on another thread's exception
// chain: "Unhandled illegal instruction" in kernel32, then the emulator's crash), so a
// driver died at its first failed check and took the rest of the suite's results with
// it. Failures still go to stdout as before, and to a debugger when one is attached.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using ::testing::TestEventListener;

class FailureToStdout : public TestEventListener {
public:
    explicit FailureToStdout(TestEventListener* printer) : printer_(printer) {}

    void OnTestPartResult(const ::testing::TestPartResult& r) override {
        if (::IsDebuggerPresent()) return printer_->OnTestPartResult(r);
        if (r.type() == ::testing::TestPartResult::kSuccess) return;
        const char* kind = r.type() == ::testing::TestPartResult::kSkip ? "Skipped\n" : "Failure\n";
        std::printf("%s %s%s\n", ::testing::internal::FormatFileLocation(r.file_name(), r.line_number()).c_str(),
                    kind, r.message());
        std::fflush(stdout);
    }

    // Everything else as the default printer has it.
    void OnTestProgramStart(const ::testing::UnitTest& u) override { printer_->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { printer_->OnTestIterationStart(u, i); }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const ::testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const ::testing::TestCase& s) override { printer_->OnTestCaseStart(s); }
    void OnTestCaseEnd(const ::testing::TestCase& s) override { printer_->OnTestCaseEnd(s); }
#endif
    void OnTestStart(const ::testing::TestInfo& t) override { printer_->OnTestStart(t); }
    void OnTestDisabled(const ::testing::TestInfo& t) override { printer_->OnTestDisabled(t); }
    void OnTestEnd(const ::testing::TestInfo& t) override { printer_->OnTestEnd(t); }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override {
        printer_->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override { printer_->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<TestEventListener> printer_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    if (TestEventListener* printer = listeners.Release(listeners.default_result_printer()))
        listeners.Append(new FailureToStdout(printer));
    return RUN_ALL_TESTS();
}
