// The answer to the Save Changes dialog of the main frame (closing the program, Close All): while it
// lives, the dialog is answered once it opens; the entries named are unchecked first, and the names
// listed and the texts shown are kept.
#pragma once
#include "gui/save_changes_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class SaveChangesAnswerer : public QObject {
public:
    SaveChangesAnswerer(int answer, std::vector<std::string> uncheck) : answer_(answer), uncheck_(std::move(uncheck))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
    }
    std::vector<std::string> listed;
    std::string title;
    std::string help;
    int shown = 0;

private:
    void Answer()
    {
        auto* dialog = qobject_cast<CSaveChangesDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++shown;
        title = dialog->findChild<QLabel*>("saveChangesTitle")->text().toStdString();
        help = dialog->findChild<QLabel*>("saveChangesHelp")->text().toStdString();
        listed.clear();
        for (int i = 0; i < dialog->List().count(); ++i) {
            QListWidgetItem* item = dialog->List().item(i);
            listed.push_back(item->text().toStdString());
            EXPECT_EQ(item->checkState(), Qt::Checked);
            if (std::find(uncheck_.begin(), uncheck_.end(), listed.back()) != uncheck_.end())
                item->setCheckState(Qt::Unchecked);
        }
        dialog->Press(answer_);
    }
    int answer_;
    std::vector<std::string> uncheck_;
    QTimer timer_;
};
