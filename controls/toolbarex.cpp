#include "controls/toolbarex.h"

IMPLEMENT_DYNAMIC(CToolBarEx, CToolBar)

CToolBarEx::CToolBarEx() = default;

CToolBarEx::~CToolBarEx() = default;

void CToolBarEx::OnLButtonDown(UINT flags, CPoint point) { CToolBar::OnLButtonDown(flags, point); }

void CToolBarEx::OnRButtonDown(UINT flags, CPoint point) { CToolBar::OnRButtonDown(flags, point); }
