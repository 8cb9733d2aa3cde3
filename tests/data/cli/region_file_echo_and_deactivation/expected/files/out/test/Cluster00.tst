NumAgents	0


information for random assignment of sex age groups
NumGroups	0


information for random assignment of household assets
NumObj	0


Fix costs
number of classes: 0

