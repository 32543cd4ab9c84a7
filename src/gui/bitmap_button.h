// Push buttons that show a picture in place of a text: the picture of a command's tool-bar button
// or one of the dialogs' own button pictures, chosen by its id. The button keeps two images, the
// normal one on the button face and a disabled one made from it, shows the one that matches its
// enabled state, and makes both again when the desktop's colours change.
#pragma once
#include <QImage>
#include <QPushButton>

class CBmpButton : public QPushButton {
    Q_OBJECT
public:
    explicit CBmpButton(QWidget* parent = nullptr);

    // Stores the id (0 = none) and loads the images.
    void SetBitmapId(int id);
    int BitmapId() const { return m_nBitmapId; }
    // Nothing for id 0; otherwise both images are made again from the id's picture: the normal one
    // on the cached button-face colour, the disabled one filled with that colour and white wherever
    // the normal one has exactly the face colour.
    void LoadBitmaps();

    const QImage& NormalBitmap() const { return m_bmpNormal; }
    const QImage& DisabledBitmap() const { return m_bmpDisabled; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowBitmap();

    int m_nBitmapId = 0;
    QImage m_bmpNormal;
    QImage m_bmpDisabled;
};

// The "..." button that browses for a folder.
class CPathsButton : public CBmpButton {
    Q_OBJECT
public:
    explicit CPathsButton(QWidget* parent = nullptr) : CBmpButton(parent) {}
};
