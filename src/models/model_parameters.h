// The parameters of model types as the expression compiler asks for them (expressions of model
// parameters may name the other parameters of their model). The composition root installs the
// model catalogue's lookup; until one is installed no model type has parameters.
#pragma once

// The index of the named parameter among the parameter records of the model type, -1 when none;
// numeric receives whether the parameter holds a number.
using ModelParameterLookup = int (*)(int modelType, const char* name, bool* numeric);

// Installs the lookup (null: none) and returns the previous one.
ModelParameterLookup SetModelParameterLookup(ModelParameterLookup lookup);
// Installs the lookup of the model catalogue's parameter records.
void InstallCatalogueParameterLookup();
bool ModelParameterLookupInstalled();
int FindModelParameter(int modelType, const char* name, bool* numeric);
