#include "extras/windows.h"
#include "extras/about.h"
#include "extras/clicklabel.h"
#include "extras/shape.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace pictra;

namespace {
struct Step {
    double u1, u2, u3;
};

// The About window fed with chosen random numbers; ticks are driven by hand.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override { w = &openFed(); }

    void TearDown() override
    {
        if (about* a = windows::loaded<about>())
            a->Label7_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(fed.empty()) << "numbers left over";
    }

    about& openFed()
    {
        about& a = windows::open<about>();
        a.setRandom([this] {
            EXPECT_FALSE(fed.empty()) << "more numbers drawn than fed";
            if (fed.empty())
                return 0.0;
            const double u = fed.front();
            fed.pop_front();
            return u;
        });
        return a;
    }

    // Runs the step of whichever timer is running, n times with the same numbers.
    void tick(Step s, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            fed.insert(fed.end(), {s.u1, s.u2, s.u3});
            ASSERT_NE(w->Timer1->isActive(), w->Timer2->isActive());
            if (w->Timer1->isActive())
                w->Timer1_Timer();
            else
                w->Timer2_Timer();
        }
    }

    bool brightening() const { return w->Timer1->isActive() && !w->Timer2->isActive(); }

    // Every caption and the rule in one colour; the colour, or a marker when they differ.
    Colour shown() const
    {
        const Colour c = w->Label1->foreColor();
        for (const ClickLabel* l : {w->Label2, w->Label3, w->Label4, w->Label5, w->Label6, w->Label7})
            if (l->foreColor() != c)
                return Colour(0xDEADu);
        return w->Line1->fillColor() == c ? c : Colour(0xBEEFu);
    }

    std::deque<double> fed;
    about* w = nullptr;
};
} // namespace

TEST_F(AboutWindow, OpensFramelessCentredDarkAndBrightening)
{
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool); // not in the taskbar
    EXPECT_EQ(w->size(), QSize(652, 381));
    EXPECT_EQ(w->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(w->Shape1->fillColor(), Colour::rgb(64, 64, 64));
    EXPECT_EQ(w->Shape1->geometry(), w->rect().united(w->Shape1->geometry()));
    EXPECT_EQ(w->Line1->geometry(), QRect(24, 79, 601, 3));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("Back"));
    // Design colours until the first step, a quarter of a second in.
    EXPECT_EQ(w->Label1->foreColor(), SystemColour::ButtonText);
    EXPECT_EQ(w->Line1->fillColor(), SystemColour::MenuText);
    EXPECT_TRUE(brightening());
    EXPECT_EQ(w->Timer1->interval(), 250);
    EXPECT_EQ(w->Timer2->interval(), 250);
}

// The first step: red up to 30, green up to 10, blue up to 20, halves to even.
TEST_F(AboutWindow, FirstStepColour)
{
    const struct {
        Step s;
        Colour expected;
    } cases[] = {
        {{0, 0, 0}, Colour::rgb(0, 0, 0)},
        {{0.125, 0.25, 0.125}, Colour::rgb(4, 2, 2)}, // 3.75, 2.5, 2.5
        {{0.375, 0.375, 0.375}, Colour::rgb(11, 4, 8)}, // 11.25, 3.75, 7.5
        {{0.5, 0.5, 0.5}, Colour::rgb(15, 5, 10)},
        {{0.9999, 0.9999, 0.9999}, Colour::rgb(30, 10, 20)},
    };
    for (const auto& c : cases) {
        if (about* a = windows::loaded<about>())
            a->Label7_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = &openFed();
        tick(c.s);
        EXPECT_EQ(shown().value(), c.expected.value()) << c.s.u1 << " " << c.s.u2 << " " << c.s.u3;
        EXPECT_TRUE(brightening());
    }
}

// Green reaches exactly 230 while red and blue are well below: the rise ends
// there, no colour changes, and the fall starts from the values reached.
TEST_F(AboutWindow, OneComponentAt230EndsTheRiseWithoutColour)
{
    const Step up{0.125, 0.5, 0.125}; // +3.75, +5, +2.5
    tick(up, 45);
    EXPECT_EQ(shown(), Colour::rgb(169, 225, 112)); // 168.75, 225, 112.5
    EXPECT_TRUE(brightening());

    tick(up); // green 230
    EXPECT_EQ(shown(), Colour::rgb(169, 225, 112));
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_TRUE(w->Timer2->isActive());

    tick({0, 0, 0});
    EXPECT_EQ(shown(), Colour::rgb(172, 230, 115)); // 172.5 to the even 172
    EXPECT_FALSE(brightening());
}

// The fall ends when one component is 30 or less, though another is still
// high; the rise then goes on from where all three stand.
TEST_F(AboutWindow, FallEndsAtThirtyWhileOthersAreHigh)
{
    tick({0.25, 0.5, 0.25}, 31); // red 232.5 ends the rise; green and blue 155
    ASSERT_FALSE(brightening());

    const Step down{0.5, 0, 0.5}; // -15, 0, -10
    tick(down, 12);
    EXPECT_EQ(shown(), Colour::rgb(52, 155, 35)); // 52.5, 155, 35
    EXPECT_FALSE(brightening());

    tick(down); // blue 25
    EXPECT_EQ(shown(), Colour::rgb(52, 155, 35));
    EXPECT_TRUE(brightening());

    tick({0, 0, 0.5});
    EXPECT_EQ(shown(), Colour::rgb(38, 155, 35)); // 37.5, 155, 35
}

// The step that ends a rise can leave red just under 260; the fall shows it as 255.
TEST_F(AboutWindow, ComponentAbove255ShowsAs255)
{
    tick({0.5, 0.5, 0.5}, 15); // 225, 75, 150
    tick({0.15, 0, 0});        // red 229.5
    tick({0.99, 0, 0});        // red 259.2: the rise ends
    ASSERT_FALSE(brightening());
    tick({0.0625, 0, 0}); // red 257.325
    EXPECT_EQ(shown(), Colour::rgb(255, 75, 150));
}

// "Back" unloads the window with its timers; the next opening starts dark.
TEST_F(AboutWindow, BackThenReopenStartsFromZero)
{
    tick({0.5, 0.5, 0.5}, 4);
    EXPECT_EQ(shown(), Colour::rgb(60, 20, 40));

    QPointer<QTimer> t1 = w->Timer1;
    QPointer<QTimer> t2 = w->Timer2;
    QTest::mouseClick(w->Label7, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<about>(), nullptr);
    EXPECT_TRUE(t1.isNull());
    EXPECT_TRUE(t2.isNull());

    w = &openFed();
    EXPECT_EQ(w->Label1->foreColor(), SystemColour::ButtonText);
    EXPECT_TRUE(brightening());
    tick({0.5, 0.5, 0.5});
    EXPECT_EQ(shown(), Colour::rgb(15, 5, 10));
}
