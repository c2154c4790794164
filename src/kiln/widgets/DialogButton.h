#pragma once
// Kiln::DialogButton: the button of a Kiln::Dialog. With a component image it
// draws as a nine-slice box (the whole image, or state rectangles cut from
// it) and moves its label, and without state rectangles the whole box, by
// the pressed offset while pressed; without one it draws as a plain
// ButtonWidget. Main thread only.

#include "kiln/widgets/ButtonWidget.h"

namespace Kiln {

class DialogButton : public ButtonWidget
{
public:
    // The component image may be empty.
    DialogButton(const boost::shared_ptr<Image>& componentImage, int id, ButtonListener* listener);
    ~DialogButton() override;

    void Draw(Graphics& graphics) override;

    boost::shared_ptr<Image> mComponentImage;
    int mTranslateX = 1;
    int mTranslateY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;
};

} // namespace Kiln
