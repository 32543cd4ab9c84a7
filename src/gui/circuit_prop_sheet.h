// The property sheet of a schematic window ("Properties for %s"): the pages "Color/Font",
// "Default Grid Text", "Spice Type", "Format", "View" and "Info Page", each editing the sheet's copy
// of the circuit's display properties (circuit/circuit_properties.h). OK and Apply write the copy
// into the document as one undo step "Properties" with its change event, so that every view of
// the circuit repaints; a copy nothing changed leaves the document and its file as they were;
// Cancel changes nothing. The sheet reopens on the page shown last, in any circuit window.
// A text circuit's sheet has the pages "Color/Font" (with "Save Options to File"), "Spice Type" and
// "Info Page"; both sheets end with "Tool Bar" when the window has a bar of its own. Its OK and
// Apply give the document the values as one step "Properties" (CTxtDoc::ApplyProperties).
#pragma once
#include "circuit/circuit_properties.h"
#include "gui/property_sheet.h"
#include "text/txt_doc.h"

class CCirColorFontPage;
class CCirGridTextPage;
class CCirViewPage;
class CCTInfoPage;
class CSpiceTypePage;
class CCirFormatPage;
class CMainFrameWindow;

class CCirPropSheet : public CPropertySheet2 {
    Q_OBJECT
public:
    // The sheet of the document, its pages opened on the page shown (section, page).
    CCirPropSheet(CCTDoc& doc, int section, int page, QWidget* parent);

    CCTDoc& Document() const { return doc_; }
    const CCircuitProperties& Working() const { return working_; }

    // Every shown page confirms, then the copy goes into the document.
    void ApplyPages() override;
    void OnOK() override;

    CCirColorFontPage* ColorPage() const { return color_; }
    CCirGridTextPage* GridTextPage() const { return gridText_; }

private:
    // The copy into the document.
    void ApplyWorking();
    // The "Tool Bar" page of the window's own bar, when it has one.
    void AddToolBarPage(QWidget* parent);

    CCTDoc& doc_;
    CCircuitProperties working_;
    // A text circuit's document and the copy of its values; null for a schematic.
    CTxtDoc* text_ = nullptr;
    CTextCircuitProperties textWorking_;
    CCirColorFontPage* color_ = nullptr;
    CCirGridTextPage* gridText_ = nullptr;
};

// The page the sheet of every circuit window shows first (the one shown last in this run).
int& CircuitPropertiesStartPage();
// The view's Properties: an open Limits window is closed first, then the sheet of the document
// runs modally on the page shown (section, page). The sheet's result.
int ShowCircuitProperties(CCTDoc& doc, int section, int page, QWidget* parent);
