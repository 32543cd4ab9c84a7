// Element-line services: element records, their pins, value texts and keyword items.
#include "netlist/element_lines.h"
#include "netlist/run_object.h"

int CThread::NewNetlistElement(const char*, int, CCirRecord**) { return 0; }
CCompDef* CThread::NewNetlistCompDef(int) { return nullptr; }
CCompDef* CThread::CompDefForKind(int) { return nullptr; }
int CThread::SetElementKind(CCirRecord*, int) { return 0; }
int CThread::AddElementNodes(CCirRecord*, const NodeSlot*, int) { return 0; }
int CThread::BindElementPin(CCirRecord*, int, const char*) { return 0; }
const char* CThread::FindLevelAlias(int, const char*, const char*) { return nullptr; }
void CThread::SetValueText(CCirRecord*, const char*, int) {}
int CThread::CheckNoExtraText(const char*, CCirRecord*) { return 0; }
int CThread::ReadElementKeywordItems(CCirRecord*, const char*, int) { return 0; }
CCirAttrValue* CThread::AddParamMarker(CCirRecord*, const char*) { return nullptr; }
int CThread::ResolveExtraNode(CCirRecord*, int*) { return 0; }
int CThread::AddTwoTerminal(char*, int) { return 0; }
int CThread::AddDeviceLine(char*, int, int) { return 0; }
int CThread::AddTransmissionLine(char*) { return 0; }
int CThread::AddCurrentSwitchLine(char*) { return 0; }
int CThread::AddCouplingLine(char*) { return 0; }
int CThread::AddDependentSource(char*, int, int, int, int, int) { return 0; }
int CThread::AddBLine(char*) { return 0; }
int CThread::AddTableModelLine(char*) { return 0; }
void CheckPartNameCharacters(CCirRecord*, CThread*) {}
int ExpectEquals(CThread*, const char**, CCirRecord*) { return 0; }
